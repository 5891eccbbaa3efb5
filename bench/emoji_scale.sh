#!/usr/bin/env bash
# The window at scale against bare QLineEdits holding the same texts, whole
# runs of bench/EmojiScale.cpp offscreen, each side RUNS times in turn:
# 10^6 emoji through Button1, and a 10 MB paste into Edit2. Prints, per
# case, the medians of the action's time and of the process's peak RSS, and
# their ratios tarvel/bare.
# Usage: bench/emoji_scale.sh SCALE_BINARY [RUNS] [EMOJI] [MEGABYTES]
set -euo pipefail
binary=$1
runs=${2:-3}
emoji=${3:-1000000}
megabytes=${4:-10}
# shellcheck source=tests/ui/processes.sh
. "$(dirname "$0")/../tests/ui/processes.sh"
tarvel_begin emoji_scale
work=$tarvel_work

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "medians of $runs whole runs each (offscreen), action time in ms, peak RSS in KiB"
for action in "button1 $emoji" "paste $megabytes"; do
    for side in tarvel bare; do
        : >"$work/$side.ms"
        : >"$work/$side.rss"
    done
    for _ in $(seq "$runs"); do
        for side in tarvel bare; do
            # shellcheck disable=SC2086
            /usr/bin/time -f '%M' -o "$work/time" "$binary" "$side" $action >"$work/out"
            awk '{ print $1 }' "$work/out" >>"$work/$side.ms"
            cat "$work/time" >>"$work/$side.rss"
        done
    done
    t_ms=$(median <"$work/tarvel.ms")
    b_ms=$(median <"$work/bare.ms")
    t_rss=$(median <"$work/tarvel.rss")
    b_rss=$(median <"$work/bare.rss")
    awk -v a="$action" -v tm="$t_ms" -v bm="$b_ms" -v tr="$t_rss" -v br="$b_rss" 'BEGIN {
        printf "  %-16s tarvel %9.0f ms %8d KiB   bare %9.0f ms %8d KiB   time %.2fx   memory %.2fx\n",
               a, tm, tr, bm, br, tm / bm, tr / br }'
done
