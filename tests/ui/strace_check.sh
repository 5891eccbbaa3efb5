#!/usr/bin/env bash
# Runs the real program under strace on Xvfb: start, one conversion with the
# mouse, close through the window's close request. Fails when it opened a
# file for writing outside Qt's and fontconfig's caches, or any socket but
# the connection to the display.
# Usage: strace_check.sh TARVEL_BINARY X11_CLOSE_TOOL OUTPUT_DIR
set -euo pipefail
tarvel=$1
close_tool=$2
out=$3
mkdir -p "$out"

# shellcheck source=tests/ui/xvfb.sh
. "$(dirname "$0")/xvfb.sh"
tarvel_begin strace_check || fail "cannot set up"
tarvel_require_tools xdotool xprop import convert strace || fail "a tool is missing"
tarvel_start_xvfb "$out/xvfb.log" || fail "no X server"

home=$tarvel_work/home
mkdir "$home"
export HOME=$home XDG_CACHE_HOME=$home/.cache XDG_CONFIG_HOME=$home/.config
bus=${DBUS_SESSION_BUS_ADDRESS#unix:path=}
log=$out/strace.log
# LeakSanitizer can't run under ptrace; leaks are the other tests' business.
strace -f -qq -o "$log" \
    -e trace=open,openat,creat,truncate,mkdir,rename,renameat,renameat2,unlink,unlinkat,socket,connect \
    env QT_QPA_PLATFORM=xcb ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$tarvel" >"$out/tarvel.log" 2>&1 &
strace_pid=$!
tarvel_pids+=("$strace_pid")

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Form1$' | head -n 1) || fail "no Form1 window appeared"
tarvel_wait_for_close_protocol "$window" || fail "the window cannot be closed"
xdotool mousemove --window "$window" 46 17 click 1
tarvel_wait_for_emoji "$window" "$strace_pid" "$out/converted.png" >/dev/null || fail "Button1 did not convert"

# The close tool returns once the server has delivered the request. Traced
# and perhaps sanitized on a loaded machine, the exit can take a while.
"$close_tool" "$window" || fail "the close request could not be sent"
for _ in $(seq 600); do kill -0 "$strace_pid" 2>/dev/null || break; sleep 0.1; done
! kill -0 "$strace_pid" 2>/dev/null || fail "tarvel did not exit within 60 s after its window was closed"
wait "$strace_pid" || fail "tarvel exited with status $?"

# Writes: anything opened with a write flag, created, renamed or removed.
# Qt's and fontconfig's caches may be made, folders included: fontconfig
# writes one for every font folder newer than the system's cache of it, as
# one is on a fresh machine where a font package changed its folder after
# the system cache was built.
allowed="^($XDG_CACHE_HOME(/(fontconfig|qt[^/]*)(/.*)?)?$|/var/cache/fontconfig/|/dev/null$|$XDG_RUNTIME_DIR$)"
writes=$(grep -E 'O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|creat\(|truncate\(|mkdir\(|rename|unlink' "$log" \
    | grep -v ' = -1 ' | grep -oE '"[^"]*"' | tr -d '"' | sort -u | grep -vE "$allowed" || true)
[ -z "$writes" ] || fail "wrote outside the caches: $writes"

sockets=$(grep -E ' socket\(' "$log" | grep -v ' = -1 ' | grep -vE 'socket\(AF_UNIX' || true)
[ -z "$sockets" ] || fail "opened a network socket: $sockets"
peers=$(grep -E ' connect\(' "$log" | grep -v ' = -1 ' | grep -oE 'sun_path=@?"[^"]*"' | sort -u \
    | grep -vxE "sun_path=@?\"(/tmp/.X11-unix/X${DISPLAY#:}|$bus)\"" || true)
[ -z "$peers" ] || fail "connected to more than the display and the session bus: $peers"
echo "strace_check: no writes outside the caches; connections only to the display $DISPLAY and the session bus"
