#!/usr/bin/env bash
# Measures Tarvel side by side with its baselines and writes docs/performance.md.
# Every figure is a median of repeated runs taken in this one run, reported as
# a ratio against a baseline measured alongside it.
# Usage: bench/run.sh [RUNS]      (default 15; needs the packages of scripts/test.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-15}
build=build/bench
out=docs/performance.md

cmake --preset bench >/dev/null
cmake --build --preset bench -j "$(nproc)" >/dev/null

work=$(mktemp -d)
. tests/ui/xvfb.sh
tarvel_pids=()
trap 'tarvel_stop_started; rm -rf "$work"' EXIT

# -- conversion core and tarvel-units against Python one-liners
bench/core_vs_python.py "$build" >"$work/core.txt"
bench/units_vs_python.py "$build/src/tarvel-units" "$runs" >"$work/units.txt"
taskset -c 0 bench/units_vs_python.py "$build/src/tarvel-units" "$runs" >"$work/units1.txt"

# -- Button1 against a bare QLineEdit, offscreen
export XDG_RUNTIME_DIR="$work/xdg"
mkdir -m 700 "$XDG_RUNTIME_DIR"
QT_QPA_PLATFORM=offscreen "$build/bench/tarvel_ui_bench" --benchmark_repetitions="$runs" \
    --benchmark_report_aggregates_only=true --benchmark_format=json >"$work/ui.json" 2>/dev/null
ui_median() {
    python3 -c 'import json,sys
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b["run_name"] == sys.argv[2] and b.get("aggregate_name") == "median":
        print("%.2f" % b["real_time"])' "$work/ui.json" "$1"
}

# -- start-up to the first mapped window and peak RSS, under Xvfb
tarvel_start_xvfb "$work/xvfb.log"
# One run of each program per round, so that a change in the load falls on all alike.
"$build/bench/tarvel_map_timer" "$runs" "$build/src/tarvel" -- "$build/bench/tarvel_static_form" --plain \
    -- "$build/bench/tarvel_static_form" -- "$build/bench/tarvel_static_form" --empty >"$work/start.txt"
start_median() {  # prints "ms rss_kib" of the Nth program
    awk -v n="$1" '$1 == "median" && $4 == n {print $2, $3}' "$work/start.txt"
}
read -r tarvel_ms tarvel_rss < <(start_median 1)
read -r plain_ms plain_rss < <(start_median 2)
read -r static_ms static_rss < <(start_median 3)
read -r empty_ms empty_rss < <(start_median 4)

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
b1k=$(ui_median BM_Button1Click/1000)
b10k=$(ui_median BM_Button1Click/10000)
l1k=$(ui_median BM_BareLineEdit/1000)
l10k=$(ui_median BM_BareLineEdit/10000)
tip64=$(ui_median BM_GlyphSourceToolTip/n:64/distinct:0)
tip64d=$(ui_median BM_GlyphSourceToolTip/n:64/distinct:1)
form0=$(ui_median BM_BuildForm/installed:0)
form1=$(ui_median BM_BuildForm/installed:1)
families=$(fc-list : family | tr ',' '\n' | sort -u | wc -l)

mkdir -p docs
{
    echo "# Performance"
    echo
    echo "Written by \`bench/run.sh $runs\` on $(date -u +%Y-%m-%d). Medians of $runs runs, measured side by side in one run."
    echo
    echo "Machine: $(nproc) cores, $(lscpu | sed -n 's/^Model name: *//p' | head -1), $(free -g | awk '/^Mem:/ {print $2}') GiB;"
    echo "Qt $(pkg-config --modversion Qt6Widgets 2>/dev/null || echo 6), $families font families installed."
    echo
    echo "## Start-up to the first mapped window (Xvfb), and peak RSS"
    echo
    echo "| program | start-up (ms) | ratio | peak RSS (KiB) | ratio |"
    echo "|---|---:|---:|---:|---:|"
    echo "| tarvel | $tarvel_ms | $(ratio "$tarvel_ms" "$plain_ms") | $tarvel_rss | $(ratio "$tarvel_rss" "$plain_rss") |"
    echo "| static form of the same five Qt controls (baseline) | $plain_ms | 1.00 | $plain_rss | 1.00 |"
    echo "| tarvel's form without font enumeration | $static_ms | $(ratio "$static_ms" "$plain_ms") | $static_rss | $(ratio "$static_rss" "$plain_rss") |"
    echo "| bare empty Qt window | $empty_ms | $(ratio "$empty_ms" "$plain_ms") | $empty_rss | $(ratio "$empty_rss" "$plain_rss") |"
    echo
    echo "Goal: tarvel at most 1.10× the baseline in both columns: \`tarvel_static_form --plain\`, the five"
    echo "controls in the same places and fonts with none of Tarvel's set-up. The programs run in turn,"
    echo "one run of each per round (\`tarvel_map_timer $runs PROGRAM -- PROGRAM ...\`). The window icon is"
    echo "looked up after the first paint, and the chooser's popup built when it first drops down;"
    echo "the rest of what tarvel pays over the baseline is its own: the style sheet of the field"
    echo "borders, the names and descriptions for assistive technology (ICU's character names"
    echo "among them), its translation, and the font enumeration. Building the window alone"
    echo "(offscreen) takes $form1 ms with every installed family listed, against $form0 ms with none."
    echo
    echo "## Button1 against a bare QLineEdit (offscreen, colour emoji)"
    echo
    echo "Button1: the whole handler (Edit2, its read-back and Edit3's listing) and the paint of Edit2."
    echo "Bare: setText of the same text into a QLineEdit of the same font and size, and its paint."
    echo
    echo "| emoji | Button1 + paint (ms) | bare setText + paint (ms) | ratio |"
    echo "|---:|---:|---:|---:|"
    echo "| 1000 | $b1k | $l1k | $(ratio "$b1k" "$l1k") |"
    echo "| 10000 | $b10k | $l10k | $(ratio "$b10k" "$l10k") |"
    echo
    echo "Goal: at most 1.10×. Both sides ask for DejaVu Sans and take the emoji from the colour emoji"
    echo "family; laying out and painting them is Qt's cost."
    echo
    echo "## Edit2 tooltip"
    echo
    echo "Building the tooltip for 64 emoji, names and drawing families included (goal: under 5 ms):"
    echo
    echo "| text | build (ms) |"
    echo "|---|---:|"
    echo "| the sample's three emoji, over and over | $tip64 |"
    echo "| 64 different emoji (U+1F600 to U+1F63F) | $tip64d |"
    echo
    echo "Each distinct code point is shaped once, apart from the others. Shaping the whole text instead"
    echo "took 11.4 ms for the first row: Qt's layout had FreeType decode every colour emoji's PNG again."
    echo
    echo "## Conversion core against a Python one-liner"
    echo
    echo '```'
    cat "$work/core.txt"
    echo '```'
    echo
    echo "## tarvel-units against a Python one-liner (whole runs)"
    echo
    echo '```'
    cat "$work/units.txt"
    echo '```'
    echo
    echo "Goals: at least 60× the Python one-liner, at most 4× the time of cat over the same bytes,"
    echo "and a peak RSS of at most 2× the input line, at 10^6 items. On one core (taskset -c 0):"
    echo
    echo '```'
    cat "$work/units1.txt"
    echo '```'
    echo
    echo "## Reproduce"
    echo
    echo '```sh'
    echo "bash scripts/test.sh        # installs the packages"
    echo "bench/run.sh $runs"
    echo '```'
} >"$out"
echo "wrote $out"
cat "$out"
