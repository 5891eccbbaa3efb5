#!/usr/bin/env python3
"""tarvel-units against a plain Python one-liner doing the same split, parse
and encode, on one line of 10^5 and 10^6 emoji items, side by side.

Usage: bench/units_vs_python.py TARVEL_UNITS [RUNS]
Prints the medians of RUNS whole runs (default 10) of each command, the ratio
at 10^6 items and how each scales from 10^5 to 10^6.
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


def median_run(cmd, path, runs):
    """Median wall time of whole runs writing to /dev/null, and the output of one more run."""
    times = []
    for _ in range(runs):
        with open(path, "rb") as stdin:
            t0 = time.perf_counter()
            subprocess.run(cmd, stdin=stdin, stdout=subprocess.DEVNULL, check=True)
            times.append(time.perf_counter() - t0)
    with open(path, "rb") as stdin:
        output = subprocess.run(cmd, stdin=stdin, stdout=subprocess.PIPE, check=True).stdout
    return statistics.median(times) * 1000.0, output


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    units = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) == 3 else 10
    results = {}
    with tempfile.TemporaryDirectory() as tmp:
        for items in (100000, 1000000):
            path = os.path.join(tmp, f"list{items}")
            with open(path, "w") as f:
                f.write("#$1F6BA" * items + "\n")
            ours, out_ours = median_run([units], path, runs)
            python, out_python = median_run([sys.executable, "-c", ONE_LINER], path, runs)
            if out_ours != out_python:
                sys.exit("the outputs differ")
            results[items] = (ours, python)
    print(f"medians of {runs} whole runs, milliseconds (one line of N emoji items on stdin, stdout to /dev/null)")
    for items, (ours, python) in results.items():
        print(f"  N = {items:>7}: tarvel-units {ours:9.2f}   python {python:9.2f}   ratio {python / ours:6.1f}x")
    (a, pa), (b, pb) = results[100000], results[1000000]
    print(f"  scaling 10^5 -> 10^6: tarvel-units {b / a:.2f}x, python {pb / pa:.2f}x")


if __name__ == "__main__":
    main()
