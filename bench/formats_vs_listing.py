#!/usr/bin/env python3
"""tarvel-units --format NAME against the default listing, on one line of
10^6 emoji items on standard input, side by side in one run.

Usage: bench/formats_vs_listing.py TARVEL_UNITS [RUNS] [FORMAT...]
Runs the listing and each format (default: js utf8) RUNS times (default 15)
in turn, round-robin, so that a change in the machine's load touches all
alike, and prints the median times of each, their ratio to the listing,
and whether js and utf8 stay within the goal of 1.5x the listing. CPU time
(user and system) is shown beside the wall time: on a busy machine it is
the steadier of the two. Pin it to one core with taskset -c N for steadier
figures still.
"""
import os
import statistics
import sys
import tempfile
import time
from whole_runs import one_run, program_and_runs

GOAL = 1.5
ITEMS = 10**6


def main():
    units, runs = program_and_runs(__doc__)
    formats = sys.argv[3:] or ["js", "utf8"]
    commands = {"listing": [units]}
    for name in formats:
        commands[f"--format {name}"] = [units, "--format", name]
    with tempfile.NamedTemporaryFile("w", suffix=".txt") as line:
        line.write("#$1F6BA" * ITEMS + "\n")
        line.flush()
        wall = {label: [] for label in commands}
        cpu = {label: [] for label in commands}
        for _ in range(runs):
            for label, cmd in commands.items():
                w, c = one_run(cmd, line.name)
                wall[label].append(w)
                cpu[label].append(c)
    wall = {label: statistics.median(t) * 1000.0 for label, t in wall.items()}
    cpu = {label: statistics.median(t) * 1000.0 for label, t in cpu.items()}
    print(f"medians of {runs} whole runs, milliseconds (one line of {ITEMS} emoji items on stdin, stdout to /dev/null)")
    print(f"  {'':<18} {'wall':>8}   {'':<17} {'cpu':>8}")
    for label in commands:
        print(f"  {label:<18} {wall[label]:8.2f}   {wall[label] / wall['listing']:5.2f}x the listing"
              f" {cpu[label]:8.2f}   {cpu[label] / cpu['listing']:5.2f}x the listing")
    for name in ("js", "utf8"):
        label = f"--format {name}"
        if label in wall:
            ratio = wall[label] / wall["listing"]
            verdict = "within" if ratio <= GOAL else "MISSES"
            print(f"{label}: {ratio:.2f}x the listing's wall time, {verdict} the goal of {GOAL}x"
                  f" ({cpu[label] / cpu['listing']:.2f}x its cpu time)")


if __name__ == "__main__":
    main()
