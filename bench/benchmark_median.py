#!/usr/bin/env python3
"""The median real time of one benchmark in a Google Benchmark JSON report
written with --benchmark_repetitions and aggregates.

Usage: bench/benchmark_median.py REPORT.json RUN_NAME
Prints the time with two decimals, in the report's unit; nothing when the
report has no median for RUN_NAME.
"""
import json
import sys


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[1]) as report:
        for b in json.load(report)["benchmarks"]:
            if b["run_name"] == sys.argv[2] and b.get("aggregate_name") == "median":
                print("%.2f" % b["real_time"])


if __name__ == "__main__":
    main()
