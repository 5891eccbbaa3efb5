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

# shellcheck source=tests/ui/xvfb.sh
. tests/ui/xvfb.sh
tarvel_begin bench_run
work=$tarvel_work

# -- conversion core and tarvel-units against Python one-liners
bench/core_vs_python.py "$build" >"$work/core.txt"
taskset -c 0 bench/units_vs_python.py "$build/src/tarvel-units" "$runs" >"$work/units.txt"
taskset -c 0 bench/formats_vs_listing.py "$build/src/tarvel-units" "$runs" >"$work/formats.txt"
taskset -c 0 bench/names_vs_python.py "$build/src/tarvel-units" 5 >"$work/names.txt"

# -- Button1 against a bare QLineEdit, offscreen
QT_QPA_PLATFORM=offscreen "$build/bench/tarvel_ui_bench" --benchmark_repetitions="$runs" \
    --benchmark_report_aggregates_only=true --benchmark_format=json >"$work/ui.json" 2>/dev/null
ui_median() { bench/benchmark_median.py "$work/ui.json" "$1"; }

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
    echo "Each distinct character is shaped once, apart from the others, and what it was drawn with is"
    echo "remembered; the first tooltip of a process over characters not seen before is measured in the"
    echo "section on emoji sequences below."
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
    # What the figures mean and where the floor is: a profile taken by hand, dated.
    cat <<'NOTES'
One line of N items "#$1F600" on standard input (a file), standard output to /dev/null, on
one core (taskset). Goals at 10^6 items: at most 4× cat, at least 50× the Python one-liner,
a peak RSS of at most 2× the input line. All three are met on a processor with AVX2;
without it (SSE2 and SSSE3 only) the same tree takes 5.1× cat.

Measured on 2026-12-22, 21 rounds on a quiet machine (`taskset -c 3 bench/units_vs_python.py
build/bench/src/tarvel-units 21 base=... no-avx2=...`): `base` is the build this work
started from (commit b046c27), `no-avx2` the tree just before the AVX2 conversion (commit
c72d453), which is what a processor without AVX2 runs. At 10^6 items tarvel-units took
7.22 ms against cat's 2.00: 3.61× cat (no-avx2 5.08×, base 8.04×), 0.45× base's time, 242×
faster than the one-liner, 1.52× the line.

What brought it there, each step timed against the build before it in the same rounds
(milliseconds at 10^6 items; the machine was shared, so compare within a row):

| step | before | after |
|---|---|---|
| Byte lists of the common form (every item empty or "$" and one to eight hexadecimal digits) are checked 64 bytes at a time from bit masks of their byte classes, and read from the mask of their "$", without a branch per digit (src/core/PlainHexList.h); anything else goes on in the general reader from the first item that is not | 15.63 | 15.20 |
| The listing eight units at a time with SSSE3 byte shuffles (src/core/UnitListing.cpp) | 15.20 | 13.70 |
| One check: Latin1CodePointListToBlocks checks the whole list before it hands on anything, so tarvel-units drops its own check pass; the ASCII test four words at a time | 13.70 | 12.42 |
| A regular file of 2 MiB or more on standard input is mapped instead of read (src/cli/MappedInput.cpp): no copy, no zeroed pages | 13.12 | 10.61 |
| The conversion four items at a time with AVX2: values by multiply-adds, the UTF-16 units of four values packed by one shuffle from a table | 10.61 | 7.24 |
| The check's byte classes with AVX2 | 7.27 | 6.81 |

A file that shrinks while it is mapped would end the program with SIGBUS: while a file is
mapped, that signal for a page of the mapping puts zero pages in place of the rest, the
lines still there are converted, and the run ends with "standard input: the file shrank
while it was read" and status 4 (tests/cli: AFileThatShrinksWhileMappedIsAnInputError).
The pages of lines done with go back to the kernel every 16 MiB, so a long file of short
lines does not stay in memory.

Where the time goes now, at 10^6 items (perf record, 2026-12-22): the AVX2 conversion 30 %,
the check 9 %, the listing 6 %, the newline search (memchr) 5 %, the ASCII test 4 %; the
rest is the kernel (mapping and faulting in the file, exec) and loading libstdc++ and ICU,
which takes tarvel-units 0.7 ms longer than cat to start.

Tried and left out: a multiplication in place of the shifts that join the digits of an item
(12.64 against 12.49 ms, no gain); joining an emoji's four UTF-8 items in a 128-bit register
for `--format utf8` (14.78 against 12.04 ms, slower). Converting once and holding the units
instead of checking first breaks the memory goal (2.09× the line, measured before).

Reproduce, with a build of another tree timed in the same rounds:

```sh
cmake --preset bench && cmake --build --preset bench -j4
taskset -c 3 bench/units_vs_python.py build/bench/src/tarvel-units 15 base=/path/to/other/tarvel-units
perf record -- sh -c 'for i in $(seq 10); do build/bench/src/tarvel-units <list >/dev/null; done'
```
NOTES
    echo
    echo "## tarvel-units --format against the listing (whole runs, one core)"
    echo
    echo '```'
    cat "$work/formats.txt"
    echo '```'
    echo
    echo "Goal: \`--format js\` and \`--format utf8\` within 1.5× of the default listing. Since the"
    echo "listing became vectorised (2026-12-22) \`--format utf8\` is at the edge of it, 1.5× to 1.6× from"
    echo "run to run, although it takes about half the time it took before (0.54× the build at commit"
    echo "b046c27, in the same rounds): its bytes are still written one item at a time."
    echo
    echo "## tarvel-units --names against a Python script (whole runs, one core)"
    echo
    echo "10^6 characters named from the same CLDR 41 and emoji-test.txt data (bench/names_vs_python.py"
    echo "says which files and how the script finds the characters); both outputs must be the same."
    echo
    echo '```'
    cat "$work/names.txt"
    echo '```'
    echo
    echo "Goal: at least 20× the Python script."
    echo
    echo "## Reproduce"
    echo
    echo '```sh'
    echo "bash scripts/test.sh        # installs the packages"
    echo "bench/run.sh $runs"
    echo "bench/emoji_run.sh         # the sections below, kept as they are by bench/run.sh"
    echo "bench/families_run.sh"
    echo '```'
    # The sections that bench/emoji_run.sh and bench/families_run.sh write
    # between their markers.
    if [ -f "$out" ]; then
        sed -n '/^<!-- emoji sequences: begin/,/^<!-- emoji sequences: end -->$/p' "$out" | sed '1s/^/\n/'
        sed -n '/^<!-- families: begin/,/^<!-- families: end -->$/p' "$out" | sed '1s/^/\n/'
    fi
} >"$work/performance.md"
mv "$work/performance.md" "$out"
echo "wrote $out"
cat "$out"
