#!/usr/bin/env python3
"""tarvel-units --from NAME against writing the same text with --format NAME,
and --from js against Python's json.loads, on one line of 10^6 emoji.

Usage: bench/from_vs_format.py TARVEL_UNITS [RUNS]
One line of 10^6 emoji (U+1F600 to U+1F64F over and over) is written three
ways: as UTF-8 text, as JavaScript escapes (\\uD83D\\uDE00...) and as URL
percent-encoding. Each round runs, in turn:
  --text --format js   on the text (the writing that --from js is held to)
  --from js            on the escapes
  --text --format url  on the text
  --from url           on the percent-encoding
  --from auto          on the escapes
each a whole process, standard input a file, standard output /dev/null (the
default output, the listing), and Python's json.loads on the same escapes
between quotes, in this process, the interpreter's start not counted. Prints
the medians of RUNS rounds (default 15), the ratios of the goals and whether
they are met: --from js and --from url at most 2x the writing of the same
text, --from js at most json.loads's time, --from auto at most 3x --from js.
Peak RSS (GNU time's) is printed beside each command against the size of
the line. CPU time
(user and system) is shown beside the wall time; pin to one core with
taskset -c N for steadier figures.
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.parse
from whole_runs import one_run, peak_rss, program_and_runs

ITEMS = 10**6


def main():
    units, runs = program_and_runs(__doc__)
    emoji = "".join(chr(0x1F600 + i % 80) for i in range(ITEMS))
    escapes = "".join("\\u%04X\\u%04X" % (0xD83D, 0xDE00 + i % 80) for i in range(ITEMS))
    with tempfile.TemporaryDirectory(prefix="tarvel-from-bench-") as work:
        files = {}
        for name, text in (("text", emoji), ("js", escapes), ("url", urllib.parse.quote(emoji))):
            files[name] = os.path.join(work, name + ".txt")
            with open(files[name], "w", encoding="utf-8") as f:
                f.write(text + "\n")
        commands = {
            "--text --format js": ([units, "--text", "--format", "js"], "text"),
            "--from js": ([units, "--from", "js"], "js"),
            "--text --format url": ([units, "--text", "--format", "url"], "text"),
            "--from url": ([units, "--from", "url"], "url"),
            "--from auto": ([units, "--from", "auto"], "js"),
        }
        wall = {label: [] for label in commands}
        cpu = {label: [] for label in commands}
        loads = []
        quoted = b'"' + escapes.encode("ascii") + b'"'
        for _ in range(runs):
            for label, (cmd, source) in commands.items():
                w, c = one_run(cmd, files[source])
                wall[label].append(w)
                cpu[label].append(c)
            t0 = time.perf_counter()
            decoded = json.loads(quoted)
            loads.append(time.perf_counter() - t0)
            if decoded != emoji:
                sys.exit("json.loads read the escapes otherwise")
        sizes = {name: os.path.getsize(path) for name, path in files.items()}
        peak = {label: peak_rss(cmd, files[source]) for label, (cmd, source) in commands.items()}
    wall = {label: statistics.median(t) * 1000.0 for label, t in wall.items()}
    cpu = {label: statistics.median(t) * 1000.0 for label, t in cpu.items()}
    loads_ms = statistics.median(loads) * 1000.0
    print(f"medians of {runs} rounds, milliseconds (one line of {ITEMS} emoji on stdin, stdout to /dev/null)")
    print(f"  {'':<20} {'wall':>8} {'cpu':>8} {'peak RSS':>12}")
    for label, (_, source) in commands.items():
        print(f"  {label:<20} {wall[label]:8.2f} {cpu[label]:8.2f} {peak[label]:9d} KiB"
              f"  ({peak[label] * 1024 / sizes[source]:.2f}x the {sizes[source]} byte line)")
    print(f"  {'json.loads':<20} {loads_ms:8.2f}          (in-process, the same escapes between quotes)")
    goals = [
        ("--from js", wall["--from js"] / wall["--text --format js"], 2.0, "--format js"),
        ("--from url", wall["--from url"] / wall["--text --format url"], 2.0, "--format url"),
        ("--from js", wall["--from js"] / loads_ms, 1.0, "json.loads"),
        ("--from auto", wall["--from auto"] / wall["--from js"], 3.0, "--from js"),
    ]
    for label, ratio, goal, against in goals:
        verdict = "within" if ratio <= goal else "MISSES"
        print(f"{label}: {ratio:.2f}x {against}'s wall time, {verdict} the goal of at most {goal:.1f}x")


if __name__ == "__main__":
    main()
