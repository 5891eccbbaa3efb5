#!/usr/bin/env bash
# Times tarvel from its start to its first mapped window under Xvfb, with its
# peak RSS at that moment, beside any other builds of it given and the
# baselines: the static form of the same five controls (--plain), tarvel's
# form without font enumeration, and a bare empty window. One run of each per
# round, so that a change in the machine's load falls on all alike. Prints
# tarvel_map_timer's lines ("ms KiB N", then "median ms KiB N"; N counts the
# programs in the order above), then a table of the medians against the
# static form.
# Usage: bench/startup_run.sh [RUNS] [OTHER_TARVEL...]   (default 15; after
#        cmake --build --preset bench; FONTCONFIG_FILE chooses the fonts)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-15}
shift $(($# > 0 ? 1 : 0))
build=build/bench

# shellcheck source=tests/ui/xvfb.sh
. tests/ui/xvfb.sh
tarvel_begin startup_run || fail "cannot set up"
work=$tarvel_work
tarvel_start_xvfb "$work/xvfb.log" || fail "no X server"

programs=("$build/src/tarvel" "$@")
names=("${programs[@]}" "static form (baseline)" "tarvel's form without font enumeration" "bare empty Qt window")
command=("$build/bench/tarvel_map_timer" "$runs")
for program in "${programs[@]}"; do command+=("$program" --); done
command+=("$build/bench/tarvel_static_form" --plain -- "$build/bench/tarvel_static_form" --
          "$build/bench/tarvel_static_form" --empty)
"${command[@]}" | tee "$work/start.txt"

baseline=$((${#programs[@]} + 1))
echo
printf '%-45s %12s %6s %14s %6s\n' program "start-up ms" ratio "peak RSS KiB" ratio
for i in "${!names[@]}"; do
    awk -v n=$((i + 1)) -v b="$baseline" -v name="${names[$i]}" '
        $1 == "median" { ms[$4] = $2; rss[$4] = $3 }
        END { printf "%-45s %12.2f %6.2f %14d %6.2f\n", name, ms[n], ms[n] / ms[b], rss[n], rss[n] / rss[b] }
    ' "$work/start.txt"
done
