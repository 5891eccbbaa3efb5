#!/usr/bin/env bash
# Measures drawing by character side by side with bare QLineEdits and writes
# the section "Emoji sequences drawn whole" of docs/performance.md (between
# its two marker lines; the rest of the file is left as it is). Every figure
# is a median of runs taken in this one run; fonts are the test fixture's
# (tests/ui/fonts.conf.in), so that every machine measures the same families.
# Usage: bench/emoji_run.sh [RUNS] [SCALE_RUNS]   (defaults 15 and 3)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-15}
scale_runs=${2:-3}
build=build/bench
out=docs/performance.md
begin='<!-- emoji sequences: begin (bench/emoji_run.sh) -->'
end='<!-- emoji sequences: end -->'

cmake --preset bench >/dev/null
cmake --build --preset bench -j4 --target tarvel_emoji_bench tarvel_emoji_scale >/dev/null

# shellcheck source=tests/ui/processes.sh
. tests/ui/processes.sh
tarvel_begin emoji_run
work=$tarvel_work
sed "s|@TARVEL_TEST_FONT_CACHE@|$work/fontcache|" tests/ui/fonts.conf.in >"$work/fonts.conf"
export FONTCONFIG_FILE="$work/fonts.conf" QT_QPA_PLATFORM=offscreen

"$build/bench/tarvel_emoji_bench" --benchmark_filter='ZwjSequences|BM_ToolTip64' --benchmark_repetitions="$runs" \
    --benchmark_report_aggregates_only=true --benchmark_format=json >"$work/emoji.json" 2>/dev/null
median_of() { bench/benchmark_median.py "$work/emoji.json" "$1"; }
# The first tooltip of a process, each in a fresh one.
for _ in $(seq "$runs"); do
    "$build/bench/tarvel_emoji_bench" --benchmark_filter=BM_FirstToolTip64 --benchmark_format=json 2>/dev/null |
        python3 -c 'import json,sys; print(json.load(sys.stdin)["benchmarks"][0]["real_time"])'
done | sort -n | awk '{ v[NR] = $1 } END { printf "%.2f\n", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }' \
    >"$work/first.txt"
bench/emoji_scale.sh "$build/bench/tarvel_emoji_scale" "$scale_runs" >"$work/scale.txt"

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
b1k=$(median_of BM_Button1ZwjSequences/1000)
b10k=$(median_of BM_Button1ZwjSequences/10000)
l1k=$(median_of BM_BareLineEditZwjSequences/1000)
l10k=$(median_of BM_BareLineEditZwjSequences/10000)
tip=$(median_of BM_ToolTip64/distinct:0)
tipd=$(median_of BM_ToolTip64/distinct:1)
first=$(cat "$work/first.txt")

{
    echo "$begin"
    echo "## Emoji sequences drawn whole"
    echo
    echo "Written by \`bench/emoji_run.sh $runs $scale_runs\` on $(date -u +%Y-%m-%d); fonts of the test fixture"
    echo "(DejaVu, IPA Gothic, Noto Color Emoji), DejaVu Sans chosen, offscreen."
    echo
    echo "Button1 with ZWJ sequences (six kinds in turn, two to seven code points each): the whole"
    echo "handler, each sequence drawn whole from the colour family, and the paint of Edit2; against"
    echo "setText of the same text into a bare QLineEdit asking for DejaVu Sans then the colour"
    echo "family, and its paint. Medians of $runs:"
    echo
    echo "| sequences | Button1 + paint (ms) | bare setText + paint (ms) | ratio |"
    echo "|---:|---:|---:|---:|"
    echo "| 1000 | $b1k | $l1k | $(ratio "$b1k" "$l1k") |"
    echo "| 10000 | $b10k | $l10k | $(ratio "$b10k" "$l10k") |"
    echo
    echo "Goal: at most 1.10× at 10^4. The field gets its formats before its text and lays the text"
    echo "out once; shaping a sequence with the colour family alone is no dearer than the bare"
    echo "field's shaping of it in pieces."
    echo
    echo "The Edit2 tooltip for 64 ZWJ sequences, names, code points and drawing families included"
    echo "(goal: under 5 ms):"
    echo
    echo "| text | build (ms) |"
    echo "|---|---:|"
    echo "| six sequences, over and over | $tip |"
    echo "| 64 different sequences, again | $tipd |"
    echo "| 64 different sequences, the first tooltip of the process | $first |"
    echo
    echo "What each character was drawn with is remembered, so only a tooltip showing characters not"
    echo "seen before shapes them. That first shaping is Qt's cost: with the colour family asked for"
    echo "first (as a sequence needs, to be shaped whole), Qt 6.4 keeps no metrics of its colour glyphs"
    echo "(its FreeType engine caches a glyph only in the engine's default format), so FreeType inflates"
    echo "each glyph's PNG again at every layout; in a profile of the first tooltip, zlib's inflate and"
    echo "libpng take over half the time. The same family behind another keeps them."
    echo
    echo "The window at scale against bare QLineEdits holding the same texts (the list, the text"
    echo "and its code units), whole runs of \`tarvel_emoji_scale\`: 10^6 emoji through Button1"
    echo "(the sample's three in turn, every hundredth a ZWJ sequence), and a 10 MB paste into"
    echo "Edit2 with Ctrl+V (prose, an emoji a sentence, a ZWJ sequence every ten):"
    echo
    echo '```'
    cat "$work/scale.txt"
    echo '```'
    echo
    echo "Both sides are Qt's layout of the long line; the characters are walked a few times more"
    echo "(formats, description, totals), each walk linear."
    echo
    echo "Reproduce: \`bench/emoji_run.sh $runs $scale_runs\`."
    echo "$end"
} >"$work/section.md"

bench/replace_section.py "$out" "$work/section.md" "$begin" "$end"
echo "wrote the emoji section of $out"
