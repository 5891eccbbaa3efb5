#!/usr/bin/env bash
# A test script that is interrupted still ends everything it started and
# removes its work folder: xvfb_smoke.sh gets TERM, then INT, while its X
# server, session bus and the program run; it must exit with the signal's
# status and leave no process, temporary file or socket behind.
# Usage: interrupted_cleanup.sh TARVEL_BINARY OUTPUT_DIR
set -euo pipefail
tarvel=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"

# shellcheck source=tests/ui/processes.sh
. "$here/processes.sh"
tarvel_begin interrupted_cleanup || fail "cannot set up"
program=$(realpath "$tarvel")

# Succeeds once a process of ours runs the program.
program_runs() {
    local pid
    for pid in $(tarvel_owned_pids "$tarvel_tag"); do
        [ "$(realpath "/proc/$pid/exe" 2>/dev/null)" = "$program" ] && return 0
    done
    return 1
}

for signal in TERM INT; do
    # Job control gives the script a process group of its own, in which INT
    # is not ignored as it is for a plain background command.
    set -m
    bash "$here/xvfb_smoke.sh" "$tarvel" "$out/$signal" >"$out/$signal.log" 2>&1 &
    pid=$!
    set +m
    for _ in $(seq 200); do
        program_runs && break
        kill -0 "$pid" 2>/dev/null || fail "xvfb_smoke.sh ended before the program ran: $(cat "$out/$signal.log")"
        sleep 0.1
    done
    program_runs || fail "the program did not start within 20 s"
    kill -"$signal" "$pid"
    status=0
    wait "$pid" || status=$?
    want=$((128 + $(kill -l "$signal")))
    [ "$status" = "$want" ] || fail "after $signal, xvfb_smoke.sh exited with $status, not $want"
    left=$(tarvel_left_behind)
    [ -z "$left" ] || fail "after $signal, xvfb_smoke.sh left behind: $left"
    echo "interrupted_cleanup: $signal: xvfb_smoke.sh exited with $status and left nothing behind"
done
