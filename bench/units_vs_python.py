#!/usr/bin/env python3
"""tarvel-units against a plain Python one-liner doing the same split, parse
and encode, and against cat reading the same bytes, on one line of 10^5 and
10^6 emoji items, side by side in one run.

Usage: bench/units_vs_python.py TARVEL_UNITS [RUNS]
Prints the medians of RUNS whole runs (default 15) of each command, the
ratios at 10^6 items (Python / tarvel-units, tarvel-units / cat), the peak
RSS of tarvel-units against the size of the input line, and how each scales
from 10^5 to 10^6. Pin it to one core with taskset -c 0 to see the
single-core figures.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

ONE_LINER = (
    "import sys\n"
    "for s in sys.stdin:\n"
    "    s = s.rstrip('\\r\\n')\n"
    "    text = ''.join(chr(int(x[1:], 16) if x.startswith('$') else int(x)) for x in s.split('#') if x.strip())\n"
    "    u = text.encode('utf-16-le', 'surrogatepass')\n"
    "    sys.stdout.write(''.join('#$%02X%02X' % (u[i + 1], u[i]) for i in range(0, len(u), 2)) + '\\n')\n"
)


def one_run(cmd, path, stdout):
    """Wall time in seconds and peak RSS in KiB of one whole run."""
    with open(path, "rb") as stdin:
        t0 = time.perf_counter()
        proc = subprocess.Popen(cmd, stdin=stdin, stdout=stdout)
        _, status, usage = os.wait4(proc.pid, 0)
        elapsed = time.perf_counter() - t0
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        sys.exit(f"{cmd[0]} failed with status {proc.returncode}")
    return elapsed, usage.ru_maxrss


def peak_rss(cmd, path):
    """Peak RSS in KiB of one run, as GNU time reports it: a child forked
    straight from Python would count Python's pages as its own."""
    with open(path, "rb") as stdin, tempfile.NamedTemporaryFile("r") as report:
        subprocess.run(["/usr/bin/time", "-o", report.name, "-f", "%M"] + cmd, stdin=stdin,
                       stdout=subprocess.DEVNULL, check=True)
        return int(report.read().split()[-1])


def median_run(cmd, path, runs):
    """Median wall time (ms) and median peak RSS (KiB) of whole runs writing to /dev/null."""
    times, rss = [], []
    with open(os.devnull, "wb") as null:
        for _ in range(runs):
            times.append(one_run(cmd, path, null)[0])
            rss.append(peak_rss(cmd, path))
    return statistics.median(times) * 1000.0, statistics.median(rss)


def output_of(cmd, path):
    with open(path, "rb") as stdin:
        return subprocess.run(cmd, stdin=stdin, stdout=subprocess.PIPE, check=True).stdout


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    units = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) == 3 else 15
    if runs < 1:
        sys.exit("RUNS must be at least 1")
    python_cmd = [sys.executable, "-c", ONE_LINER]
    results = {}
    with tempfile.TemporaryDirectory() as tmp:
        for items in (100000, 1000000):
            path = os.path.join(tmp, f"list{items}")
            with open(path, "w") as f:
                f.write("#$1F6BA" * items + "\n")
            if output_of([units], path) != output_of(python_cmd, path):
                sys.exit("the outputs differ")
            # Interleaved, so that a slow spell of the machine hits all three alike.
            ours = median_run([units], path, runs)
            cat = median_run(["cat"], path, runs)
            python = median_run(python_cmd, path, runs)
            results[items] = (ours, python, cat, os.path.getsize(path))
    print(f"medians of {runs} whole runs, milliseconds (one line of N emoji items on stdin, stdout to /dev/null)")
    for items, ((ours, rss), (python, _), (cat, _), size) in results.items():
        print(f"  N = {items:>7}: tarvel-units {ours:8.2f}   python {python:9.2f}   cat {cat:6.2f}"
              f"   python/tarvel-units {python / ours:6.1f}x   tarvel-units/cat {ours / cat:5.2f}x"
              f"   peak RSS {rss:7.0f} KiB = {rss * 1024 / size:4.2f}x the line")
    a, b = results[100000][0][0], results[1000000][0][0]
    pa, pb = results[100000][1][0], results[1000000][1][0]
    print(f"  scaling 10^5 -> 10^6: tarvel-units {b / a:.2f}x, python {pb / pa:.2f}x")


if __name__ == "__main__":
    main()
