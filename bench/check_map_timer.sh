#!/usr/bin/env bash
# Checks the start-up timer itself on Xvfb: it refuses a RUNS that is not a
# whole number above 0, fails at once for a program that exits without a
# window, and gives up on one that never maps a window.
# Usage: bench/check_map_timer.sh TARVEL_MAP_TIMER
set -euo pipefail
timer=$1
# shellcheck source=tests/ui/xvfb.sh
. "$(dirname "$0")/../tests/ui/xvfb.sh"
tarvel_begin check_map_timer || fail "cannot set up"
work=$tarvel_work
tarvel_start_xvfb "$work/xvfb.log" || fail "no X server"

for runs in 0 -1 x 1x ''; do
    status=0
    "$timer" "$runs" true 2>/dev/null || status=$?
    [ "$status" = 2 ] || fail "RUNS '$runs' gave status $status, not the usage error 2"
done
status=0
timeout 20 "$timer" 1 true 2>"$work/exited.log" || status=$?
[ "$status" = 1 ] || fail "a program that exits at once gave status $status"
status=0
TARVEL_MAP_TIMEOUT_S=1 timeout 20 "$timer" 1 sleep 30 2>"$work/never.log" || status=$?
{ [ "$status" = 1 ] && grep -q 'no window mapped within 1 s' "$work/never.log"; } \
    || fail "a program that never maps a window gave status $status: $(cat "$work/never.log")"
echo "check_map_timer: bad RUNS refused; a program without a window fails the measurement in time"
