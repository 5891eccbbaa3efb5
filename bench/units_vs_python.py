#!/usr/bin/env python3
"""tarvel-units against a plain Python one-liner doing the same split, parse
and encode, and against cat reading the same bytes, on one line of 10^5 and
10^6 emoji items ("#$1F600" each), side by side in one run.

Usage: bench/units_vs_python.py TARVEL_UNITS [RUNS] [LABEL=OTHER_TARVEL_UNITS...]
Prints the medians of RUNS whole runs (default 15) of each command, wall
time and CPU time (user + system), the ratios at each size (Python /
tarvel-units, tarvel-units / cat), the peak RSS of tarvel-units against the
size of the input line, and how each scales from 10^5 to 10^6. Other builds
named after RUNS (an older one, a trial) are timed in the same rounds, each
on a row of its own. Pin it to one core with taskset -c 0 to see the
single-core figures.
"""
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time
from whole_runs import one_run, output_of, peak_rss, program_and_runs

ONE_LINER = (
    "import sys\n"
    "for s in sys.stdin:\n"
    "    s = s.rstrip('\\r\\n')\n"
    "    text = ''.join(chr(int(x[1:], 16) if x.startswith('$') else int(x)) for x in s.split('#') if x.strip())\n"
    "    u = text.encode('utf-16-le', 'surrogatepass')\n"
    "    sys.stdout.write(''.join('#$%02X%02X' % (u[i + 1], u[i]) for i in range(0, len(u), 2)) + '\\n')\n"
)


def median_runs(cmds, path, runs):
    """For each command, the median wall time (ms), CPU time (ms) and peak RSS
    (KiB) of whole runs writing to /dev/null. The commands take turns, so that
    a slow spell of the machine hits all of them alike, in an order shuffled
    each round: in a fixed order the run after cat's (and Python's) came out
    half a millisecond slower than the same program elsewhere in the round."""
    samples = [([], [], []) for _ in cmds]
    order = list(range(len(cmds)))
    shuffle = random.Random(1).shuffle  # the same orders in every run
    with open(os.devnull, "wb") as null:
        for _ in range(runs):
            shuffle(order)
            for at in order:
                cmd, (wall, cpu, rss) = cmds[at], samples[at]
                elapsed, used = one_run(cmd, path, null)
                wall.append(elapsed * 1000.0)
                cpu.append(used * 1000.0)
                rss.append(peak_rss(cmd, path))
    return [tuple(statistics.median(x) for x in s) for s in samples]


def main():
    units, runs = program_and_runs(__doc__)
    builds = [("tarvel-units", units)]
    for named in sys.argv[3:]:
        label, sep, path = named.partition("=")
        if not sep or not label or not path:
            sys.exit(f"not LABEL=PATH: {named}")
        builds.append((label, path))
    python_cmd = [sys.executable, "-c", ONE_LINER]
    cmds = [[path] for _, path in builds] + [python_cmd, ["cat"]]
    results = {}
    with tempfile.TemporaryDirectory() as tmp:
        for items in (100000, 1000000):
            path = os.path.join(tmp, f"list{items}")
            with open(path, "w") as f:
                f.write("#$1F600" * items + "\n")
            expected = output_of(python_cmd, path)
            for _, build in builds:
                if output_of([build], path) != expected:
                    sys.exit(f"the outputs of {build} and python differ")
            results[items] = (median_runs(cmds, path, runs), os.path.getsize(path))
    print(f"medians of {runs} whole runs, milliseconds of wall time (CPU time in brackets);")
    print("one line of N emoji items on stdin, stdout to /dev/null")
    width = max(len(label) for label, _ in builds)
    for items, (medians, size) in results.items():
        (python, python_cpu, _), (cat, cat_cpu, _) = medians[-2], medians[-1]
        print(f"  N = {items:>7}: python {python:8.1f} ({python_cpu:7.1f})   cat {cat:5.2f} ({cat_cpu:5.2f})")
        for (label, _), (ours, ours_cpu, rss) in zip(builds, medians):
            print(f"    {label:<{width}} {ours:7.2f} ({ours_cpu:6.2f})   python/it {python / ours:6.1f}x"
                  f"   it/cat {ours / cat:5.2f}x   peak RSS {rss:6.0f} KiB = {rss * 1024 / size:4.2f}x the line")
    for i, (label, _) in enumerate(builds):
        a, b = results[100000][0][i][0], results[1000000][0][i][0]
        print(f"  scaling 10^5 -> 10^6: {label} {b / a:.2f}x")
    pa, pb = results[100000][0][-2][0], results[1000000][0][-2][0]
    print(f"  scaling 10^5 -> 10^6: python {pb / pa:.2f}x")


if __name__ == "__main__":
    main()
