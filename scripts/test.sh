#!/usr/bin/env bash
# Builds Tarvel and runs every test: the static checks, unit and window
# tests, the fuzzer for a bounded time, a smoke run of the benchmarks and the
# Debian package. Installs what it needs. Fails, too, when the tests leave a
# process or a temporary file behind. Works in a git checkout and in an
# unpacked source archive.
# Usage: scripts/test.sh   (TARVEL_JOBS: parallel jobs, all cores by default;
#                           TARVEL_FUZZ_SECONDS: fuzzing time, 30 by default)
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/packages.sh
. scripts/packages.sh
tarvel_ensure_packages "${TARVEL_RUN_PACKAGES[@]}" "${TARVEL_TEST_PACKAGES[@]}"
# shellcheck source=tests/ui/processes.sh
. tests/ui/processes.sh
tarvel_begin test || tarvel_die "cannot set up a work folder and a session bus"
work=$tarvel_work

jobs=${TARVEL_JOBS:-$(nproc)}
# The version, from the project() in CMakeLists.txt, which owns it.
version=$(sed -n '/^project(Tarvel/,/)/s/^ *VERSION \([0-9.]*\)$/\1/p' CMakeLists.txt)
[ -n "$version" ] || tarvel_die "CMakeLists.txt names no version"
fuzz_seconds=${TARVEL_FUZZ_SECONDS:-30}

# The generators' pinned packages, so that the tests can regenerate the
# committed tables and compare.
if command -v npm >/dev/null; then
    (cd tools && npm ci --no-audit --no-fund >/dev/null) || tarvel_die "npm ci in tools/ failed"
fi

echo "== build and test (dev preset)"
cmake --preset dev >/dev/null || tarvel_die "configuring the dev preset failed"
cmake --build --preset dev -j "$jobs" || tarvel_die "the dev build failed"
ctest --preset dev -j "$jobs" || tarvel_die "tests failed"

echo "== the dev preset again with clang"
cmake --preset clang >/dev/null || tarvel_die "configuring the clang build failed"
cmake --build --preset clang -j "$jobs" || tarvel_die "the clang build failed"
ctest --preset clang -j "$jobs" || tarvel_die "tests failed in the clang build"

bash scripts/static_checks.sh "$jobs" || exit 1

echo "== the same tests under ASan, UBSan and LeakSanitizer (asan preset)"
cmake --preset asan >/dev/null || tarvel_die "configuring the asan preset failed"
cmake --build --preset asan -j "$jobs" || tarvel_die "the asan build failed"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --preset asan -j "$jobs" || tarvel_die "tests failed under the sanitizers"

echo "== fuzz each fuzzer for ${fuzz_seconds}s (clang, libFuzzer, ASan + UBSan)"
cmake --preset fuzz >/dev/null || tarvel_die "configuring the fuzz preset failed"
cmake --build --preset fuzz -j "$jobs" || tarvel_die "the fuzz build failed"
build/fuzz/fuzz/tarvel_fuzz_codepoints -max_total_time="$fuzz_seconds" -max_len=4096 -print_final_stats=1 \
    -artifact_prefix="$work/" "$work" fuzz/corpus 2>"$work/fuzz.log" \
    || { tail -40 "$work/fuzz.log" >&2; tarvel_die "the fuzzer found a fault"; }
grep -E '^stat::number_of_executed_units' "$work/fuzz.log" || true
mkdir "$work/notations-corpus"
build/fuzz/fuzz/tarvel_fuzz_notations -max_total_time="$fuzz_seconds" -max_len=4096 -print_final_stats=1 \
    -artifact_prefix="$work/notations-" "$work/notations-corpus" fuzz/corpus-notations 2>"$work/fuzz-notations.log" \
    || { tail -40 "$work/fuzz-notations.log" >&2; tarvel_die "the notations fuzzer found a fault"; }
grep -E '^stat::number_of_executed_units' "$work/fuzz-notations.log" || true

echo "== benchmark smoke run (release build; checks the results, measures nothing)"
cmake --preset bench >/dev/null || tarvel_die "configuring the bench preset failed"
cmake --build --preset bench -j "$jobs" || tarvel_die "the bench build failed"
build/bench/bench/tarvel_core_bench --benchmark_filter='/10000$' --benchmark_min_time=0.01 >/dev/null \
    || tarvel_die "a benchmark failed its result check"
bash bench/check_map_timer.sh build/bench/bench/tarvel_map_timer || tarvel_die "the start-up timer misbehaves"

echo "== Debian package: build, lintian, unpack into a scratch root and run"
cmake --preset release >/dev/null || tarvel_die "configuring the release preset failed"
cmake --build --preset release -j "$jobs" || tarvel_die "the release build failed"
(cd build/release && cpack -G DEB >/dev/null) || tarvel_die "cpack failed"
deb=build/release/tarvel_${version}_amd64.deb
[ -f "$deb" ] || tarvel_die "cpack made no $deb"
# lintian leaves cache files in its TMPDIR; this one goes with the work folder.
lintian_tmp=$work/lintian
mkdir "$lintian_tmp"
TMPDIR=$lintian_tmp lintian -I --pedantic "$deb" 2>&1 | grep -v 'running with root privileges' | tee "$work/lintian.log" || true
TMPDIR=$lintian_tmp lintian --fail-on error "$deb" >/dev/null 2>&1 || tarvel_die "lintian reports errors in $deb"
! grep -E 'hardening-|binary-has-unneeded-section' "$work/lintian.log" >/dev/null \
    || tarvel_die "lintian reports that $deb is not built hardened"
root="$work/root"
dpkg -x "$deb" "$root"
for f in usr/bin/tarvel usr/bin/tarvel-units usr/share/applications/org.tarvel.Tarvel.desktop \
         usr/share/icons/hicolor/scalable/apps/org.tarvel.Tarvel.svg \
         usr/share/icons/hicolor/symbolic/apps/org.tarvel.Tarvel-symbolic.svg \
         usr/share/metainfo/org.tarvel.Tarvel.metainfo.xml; do
    [ -e "$root/$f" ] || tarvel_die "the package lacks /$f"
done
for size in 16 24 32 48 64 128 256; do
    png=$root/usr/share/icons/hicolor/${size}x${size}/apps/org.tarvel.Tarvel.png
    [ "$(identify -format '%wx%h' "$png" 2>/dev/null)" = "${size}x${size}" ] || tarvel_die "the package lacks a ${size} px icon"
done
desktop-file-validate "$root/usr/share/applications/org.tarvel.Tarvel.desktop" \
    || tarvel_die "the packaged desktop file is invalid"
appstreamcli validate --pedantic --no-net "$root/usr/share/metainfo/org.tarvel.Tarvel.metainfo.xml" \
    | tee "$work/appstream.log"
! grep -E '^[EW]: ' "$work/appstream.log" >/dev/null || tarvel_die "the packaged metainfo has warnings"
[ "$("$root/usr/bin/tarvel-units" --version)" = "tarvel-units $version" ] || tarvel_die "installed --version is wrong"
[ "$("$root/usr/bin/tarvel-units" '#$1F6BA#$1F6AB')" = '#$D83D#$DEBA#$D83D#$DEAB' ] \
    || tarvel_die "the installed tarvel-units converts wrongly"
[ "$("$root/usr/bin/tarvel-units" --names '#$1F6BA')" = 'U+1F6BA WOMENS SYMBOL' ] \
    || tarvel_die "the installed tarvel-units names wrongly"
echo "package $deb: lintian clean at the error level and hardened, installed tarvel-units works"

echo "== nothing left behind"
left=$(tarvel_left_behind)
[ -z "$left" ] || { echo "$left" >&2; tarvel_die "the tests left the above behind"; }
echo "no process of the tests runs, and no temporary file of theirs remains"

echo "tarvel: all tests passed"
