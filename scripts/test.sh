#!/usr/bin/env bash
# Builds Tarvel and runs every test: unit and window tests, the fuzzer for a
# bounded time, and a smoke run of the benchmarks. Installs what it needs.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh
tarvel_ensure_packages "${TARVEL_RUN_PACKAGES[@]}" "${TARVEL_TEST_PACKAGES[@]}"

jobs=$(nproc)
fuzz_seconds=${TARVEL_FUZZ_SECONDS:-30}

echo "== build and test (dev preset)"
cmake --preset dev >/dev/null || tarvel_die "configuring the dev preset failed"
cmake --build --preset dev -j "$jobs" || tarvel_die "the dev build failed"
ctest --preset dev -j "$jobs" || tarvel_die "tests failed"

echo "== fuzz for ${fuzz_seconds}s (clang, libFuzzer, ASan + UBSan)"
cmake --preset fuzz >/dev/null || tarvel_die "configuring the fuzz preset failed"
cmake --build --preset fuzz -j "$jobs" || tarvel_die "the fuzz build failed"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build/fuzz/fuzz/tarvel_fuzz_codepoints -max_total_time="$fuzz_seconds" -max_len=4096 -print_final_stats=1 \
    -artifact_prefix="$work/" "$work" fuzz/corpus 2>"$work/fuzz.log" \
    || { tail -40 "$work/fuzz.log" >&2; tarvel_die "the fuzzer found a fault"; }
grep -E '^stat::number_of_executed_units' "$work/fuzz.log" || true

echo "== benchmark smoke run (release build; checks the results, measures nothing)"
cmake --preset bench >/dev/null || tarvel_die "configuring the bench preset failed"
cmake --build --preset bench -j "$jobs" || tarvel_die "the bench build failed"
build/bench/bench/tarvel_core_bench --benchmark_filter='/10000$' --benchmark_min_time=0.01 >/dev/null \
    || tarvel_die "a benchmark failed its result check"

echo "tarvel: all tests passed"
