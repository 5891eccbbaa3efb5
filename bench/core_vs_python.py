#!/usr/bin/env python3
"""Times the core against a plain Python one-liner on the same lists, side by side.

Usage: bench/core_vs_python.py BUILD_DIR   (BUILD_DIR holds bench/tarvel_core_bench,
e.g. build/bench after `cmake --preset bench && cmake --build --preset bench`)

Prints the Google Benchmark medians of the whole list -> text -> listing path,
the Python one-liner's median on the identical list, their ratio, and how the
cost of the core grows from 10^4 to 10^6 items.
"""
import json
import statistics
import subprocess
import sys
import time
from pathlib import Path

REPS = 10


def python_path(s):
    text = "".join(chr(int(x[1:], 16) if x.startswith("$") else int(x)) for x in s.split("#") if x.strip())
    u = text.encode("utf-16-le")
    listing = "".join("#$%02X%02X" % (u[i + 1], u[i]) for i in range(0, len(u), 2))
    return listing


def python_median(items):
    s = "#$1F6BA" * items
    times = []
    for _ in range(REPS):
        t0 = time.perf_counter()
        listing = python_path(s)
        times.append(time.perf_counter() - t0)
    assert listing.startswith("#$D83D#$DEBA") and len(listing) == 12 * items
    return statistics.median(times) * 1000.0


def core_medians(binary):
    out = subprocess.run(
        [str(binary), "--benchmark_format=json", f"--benchmark_repetitions={REPS}",
         "--benchmark_report_aggregates_only=true"],
        check=True, capture_output=True, text=True).stdout
    medians = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            if b.get("error_occurred"):
                sys.exit(f"benchmark failed its check: {b['run_name']}")
            medians[b["run_name"]] = b["real_time"]  # milliseconds
    return medians


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    binary = Path(sys.argv[1]) / "bench" / "tarvel_core_bench"
    core = core_medians(binary)
    print(f"medians of {REPS} runs, milliseconds")
    for name, ms in sorted(core.items()):
        print(f"  {name:45s} {ms:10.3f}")
    for group in sorted({n.rsplit("/", 1)[0] for n in core}):
        a, b, c = (core[f"{group}/{n}"] for n in (10000, 100000, 1000000))
        print(f"  scaling {group:37s} 10^5/10^4 = {b / a:5.2f}x   10^6/10^5 = {c / b:5.2f}x")
    py = python_median(1000000)
    ours = core["BM_WholePath/emoji/1000000"]
    print(f"  python one-liner, 10^6 emoji items          {py:10.3f}")
    print(f"whole path on 10^6 emoji items: {py / ours:.1f}x faster than the Python one-liner")


if __name__ == "__main__":
    main()
