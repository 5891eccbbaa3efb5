#!/usr/bin/env bash
# Measures "Show in every family…" and tarvel-units --families over every
# installed family (fonts-noto-core and fonts-noto-cjk bring about 240), and
# writes the section "Every family side by side" of docs/performance.md
# (between its two marker lines; the rest of the file is left as it is).
# The window runs under Xvfb, a fresh process for each run.
# Usage: bench/families_run.sh [RUNS]   (default 15)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-15}
build=build/bench
out=docs/performance.md
begin='<!-- families: begin (bench/families_run.sh) -->'
end='<!-- families: end -->'

cmake --preset bench >/dev/null
cmake --build --preset bench -j4 --target tarvel-units tarvel_families_bench >/dev/null
units=$build/src/tarvel-units
window=$build/bench/tarvel_families_bench
command -v farm-bench >/dev/null || { echo "families_run: farm-bench is missing" >&2; exit 1; }
families=$("$units" --families-all '#$41' | grep -c '^  ')
faces=$(fc-list | wc -l)
[ "$families" -ge 200 ] ||
    echo "families_run: only $families families; install fonts-noto-core and fonts-noto-cjk for the large set" >&2

# shellcheck source=tests/ui/xvfb.sh
. tests/ui/xvfb.sh
tarvel_begin families_run
work=$tarvel_work
tarvel_start_xvfb "$work/xvfb.log"
export QT_QPA_PLATFORM=xcb

# The median and the largest of a column of numbers.
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
largest() { sort -n | tail -n 1; }

# One row of the window's table: RUNS fresh processes for the list $2.
window_row() {
    local name=$1 list=$2 runs_file=$work/window-$RANDOM.txt _
    for _ in $(seq "$runs"); do
        "$window" "$list" | head -n 1
    done >"$runs_file"
    local first all pause
    first=$(sed -E 's/^first ([0-9]+) ms.*/\1/' "$runs_file" | median)
    all=$(sed -E 's/.*, all ([0-9]+) ms.*/\1/' "$runs_file" | median)
    all_max=$(sed -E 's/.*, all ([0-9]+) ms.*/\1/' "$runs_file" | largest)
    pause=$(sed -E 's/.*, pause ([0-9]+) ms.*/\1/' "$runs_file" | largest)
    echo "| $name | $first | $all | $all_max | $pause |"
}

# The median of the line "$2" of a farm-bench report in file $1, column $3
# (farm-bench prints min, median, max).
farm_median() { awk -v line="$2" -v column="$3" 'index($0, line) == 1 { print $column }' "$1"; }

# One row of the CLI's table: tarvel-units --families LIST against fc-list
# ':charset=POINTS' family, in turn.
units_row() {
    local name=$1 list=$2 points=$3 report=$work/units-$RANDOM.txt
    farm-bench -n "$runs" --vs "fc-list ':charset=$points' family" -- "$units" --families "$list" >"$report" 2>&1
    echo "| $name | $(farm_median "$report" "A wall s" 5) | $(farm_median "$report" "B wall s" 5) |" \
        "$(farm_median "$report" "A/B wall" 4 | awk '{ printf "%.2f", $1 }') |"
}

# Peak memory of the window with the families window open, and scrolled
# through, against the main window alone shown as long.
memory_row() {
    local name=$1 mode=$2 report=$work/memory-$RANDOM.txt
    farm-bench -n 5 --vs "$window --alone" -- "$window" ${mode:+"$mode"} >"$report" 2>&1
    local a b
    a=$(farm_median "$report" "A peak MiB" 5)
    b=$(farm_median "$report" "B peak MiB" 5)
    echo "| $name | $a | $b | $(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.2f", a / b }') |"
}

{
    echo "$begin"
    echo "## Every family side by side"
    echo
    echo "Written by \`bench/families_run.sh $runs\` on $(date -u +%Y-%m-%d), over every installed family:"
    echo "$families families in the chooser, from $faces faces (fonts-noto-core and fonts-noto-cjk with the"
    echo "run and test packages). Machine: $(nproc) cores, $(lscpu | sed -n 's/^Model name: *//p' | head -1)."
    echo
    echo "\"Show in every family…\" from Edit2's menu under Xvfb, a fresh process for each of $runs runs"
    echo "(\`tarvel_families_bench LIST\`): milliseconds from the click to the first row and to the last"
    echo "(medians, and the slowest run), and the longest the main window's event loop went unserved"
    echo "from the click until a second after the last row (the slowest run), the rows in view painted"
    echo "in their own families as they come:"
    echo
    echo "| text | first row | all rows | all rows, slowest | longest pause |"
    echo "|---|---:|---:|---:|---:|"
    window_row "🇯🇵 (an emoji sequence)" '#$1F1EF#$1F1F5'
    window_row "😀 (one code point, in the colour family too)" '#$1F600'
    window_row "e and a combining acute (shaped in every family that has both)" '#$65#$301'
    window_row "क्षि A 😀 ❤️‍🔥 𓀀 (five characters)" '#$915#$94D#$937#$93F#$41#$1F600#$2764#$FE0F#$200D#$1F525#$13000'
    echo
    echo "Goals: all rows within 1 s, the first within 100 ms, no pause over 100 ms. The families are"
    echo "measured on a thread of their own (tarvel_fonts: fontconfig's character sets, HarfBuzz's"
    echo "shaping where a character needs it); the main window only inserts the rows and paints those"
    echo "in view."
    echo
    echo "\`tarvel-units --families\` for one character against \`fc-list ':charset=…' family\` for its"
    echo "code points, whole runs in turn (\`farm-bench -n $runs --vs\`), wall seconds, medians:"
    echo
    echo "| character | tarvel-units --families | fc-list | ratio |"
    echo "|---|---:|---:|---:|"
    units_row "A" '#$41' 41
    units_row "😀" '#$1F600' 1F600
    units_row "🇯🇵" '#$1F1EF#$1F1F5' '1F1EF 1F1F5'
    units_row "क्षि" '#$915#$94D#$937#$93F' '915 94D 937 93F'
    echo
    echo "Goal: at most 2×. Both read fontconfig's caches and its configuration; tarvel-units then"
    echo "opens with HarfBuzz only the families whose character sets do not settle the verdict (a"
    echo "colour family, for whether the glyph is in colour; a sequence in a family that has all its"
    echo "code points), loading HarfBuzz itself only then."
    echo
    echo "Peak memory (farm-bench, medians of 5) of the window with the families window open for 🇯🇵,"
    echo "shown a second after its last row, and after scrolling it through to the end, against the"
    echo "main window alone shown as long:"
    echo
    echo "| families window | peak (MiB) | main window alone (MiB) | ratio |"
    echo "|---|---:|---:|---:|"
    memory_row "open, its first rows in view" ""
    memory_row "scrolled through, every row painted" --scroll
    echo
    echo "Goal: at most 1.5× with the window open. Scrolled through, every family's font has been"
    echo "loaded by Qt for its row: most of the rest is the pages of the font files that Qt's engines"
    echo "read, the rest their glyph caches (\`tarvel_families_bench --scroll\` prints both parts)."
    echo
    echo "Reproduce: \`bench/families_run.sh $runs\` (needs farm-bench and the packages of scripts/test.sh)."
    echo "$end"
} >"$work/section.md"

bench/replace_section.py "$out" "$work/section.md" "$begin" "$end"
echo "wrote the families section of $out"
