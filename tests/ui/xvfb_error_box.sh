#!/usr/bin/env bash
# The error box on a real X server, as window managers see it: for program
# files named AbcDef.bin and .hidden, an invalid list entered with Return in
# Edit1 opens a box that is transient for Form1 and whose caption is the
# application title ("Abcdef", and the empty one: not Qt's "Tarvel"); OK
# closes it and the program goes on running.
# Usage: xvfb_error_box.sh TARVEL_BINARY OUTPUT_DIR
set -euo pipefail
tarvel=$1
out=$2
mkdir -p "$out"

# shellcheck source=tests/ui/xvfb.sh
. "$(dirname "$0")/xvfb.sh"
tarvel_begin xvfb_error_box || fail "cannot set up"
tarvel_require_tools xdotool xprop xwininfo || fail "a tool is missing"
tarvel_start_xvfb "$out/xvfb.log" || fail "no X server"

# The caption of a window: its _NET_WM_NAME, empty when unset or empty.
caption() {
    xprop -id "$1" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'
}

check() {
    local file=$1 title=$2 pid form box _
    cp "$tarvel" "$out/$file"
    QT_QPA_PLATFORM=xcb "$out/$file" >"$out/$file.log" 2>&1 &
    pid=$!
    tarvel_pids+=("$pid")
    form=$(timeout 20 xdotool search --sync --onlyvisible --name '^Form1$' | head -n 1) \
        || fail "$file: no Form1 window"
    # Into Edit1 (9,39 316x22), replace the list, press Return.
    xdotool mousemove --window "$form" 100 50 click 1 key ctrl+a type '#$41#xyz'
    xdotool key Return
    box=
    for _ in $(seq 100); do
        for id in $(xdotool search --onlyvisible --classname "^${file//./\\.}\$" 2>/dev/null); do
            [ "$id" != "$form" ] && box=$id
        done
        [ -n "$box" ] && break
        sleep 0.2
    done
    [ -n "$box" ] || fail "$file: no error box appeared"
    xprop -id "$box" WM_TRANSIENT_FOR | grep -q "$(printf '0x%x' "$form")" || fail "$file: the box is not Form1's child"
    sleep 0.3  # the caption is written once the box has been shown
    [ "$(caption "$box")" = "$title" ] || fail "$file: the box's caption is '$(caption "$box")', expected '$title'"
    xdotool windowfocus --sync "$box" key Return
    for _ in $(seq 50); do xwininfo -id "$box" 2>/dev/null | grep -q IsViewable || break; sleep 0.1; done
    ! xwininfo -id "$box" 2>/dev/null | grep -q IsViewable || fail "$file: OK did not close the box"
    kill -0 "$pid" 2>/dev/null || fail "$file: the program ended with the box"
    kill "$pid"
    echo "xvfb_error_box: $file: box captioned '$title', a child of Form1, closed with OK"
}

check AbcDef.bin Abcdef
check .hidden ""
