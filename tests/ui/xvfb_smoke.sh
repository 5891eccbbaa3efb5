#!/usr/bin/env bash
# End to end on a real X server: start tarvel under Xvfb with a doubled DPI
# and scale asked for, and with Qt's own command-line options given, find the
# "Form1" window, press Button1 with the mouse, and take a screenshot. Checks
# that the window keeps its designed caption, size and centred place (the
# options are ignored), that the emoji are drawn in colour, and that the
# program is still running.
# Usage: xvfb_smoke.sh TARVEL_BINARY OUTPUT_DIR
set -euo pipefail
tarvel=$1
out=$2
mkdir -p "$out"
rm -f "$out"/*.png


# shellcheck source=tests/ui/xvfb.sh
. "$(dirname "$0")/xvfb.sh"
tarvel_begin xvfb_smoke || fail "cannot set up"
tarvel_require_tools xdotool xwininfo xrdb import convert || fail "a tool is missing"
tarvel_start_xvfb "$out/xvfb.log" || fail "no X server"
echo 'Xft.dpi: 192' | xrdb -merge

QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=2 QT_SCREEN_SCALE_FACTORS=2 \
    "$tarvel" -qwindowtitle Hacked -qwindowgeometry 200x100+5+5 -reverse >"$out/tarvel.log" 2>&1 &
tarvel_pid=$!
tarvel_pids+=("$tarvel_pid")

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Form1$' | head -n 1) \
    || fail "no Form1 window appeared; $(cat "$out/tarvel.log")"
geometry=$(xwininfo -id "$window")
width=$(awk '/Width:/ {print $2}' <<<"$geometry")
height=$(awk '/Height:/ {print $2}' <<<"$geometry")
[ "${width}x$height" = 334x161 ] || fail "window is ${width}x${height}, expected 334x161 (scaled?)"
# Centred on the 1024x768 screen; no window manager, so no frame.
left=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$geometry")
top=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$geometry")
[ "$left,$top" = 345,303 ] || fail "window is at $left,$top, expected centred at 345,303"

xdotool mousemove --window "$window" 46 17 click 1

# The display field must come to hold the colour emoji. A sanitized build on
# a loaded machine may take a while to draw.
saturated=$(tarvel_wait_for_emoji "$window" "$tarvel_pid" "$out/tarvel-window.png") \
    || fail "after Button1; $(cat "$out/tarvel.log")"
# With IPAGothic chosen, which lacks U+1F600, the grinning face comes from the
# colour emoji family, not from the black-and-white one of DejaVu Sans.
# First an empty list, so that Edit2 is seen to change. Then into Edit1 (a
# click), the list, Tab to the chooser (Edit2, Edit3 and then ComboBox1 in the
# tab order), type-ahead, and Button1 by mouse.
xdotool mousemove --window "$window" 100 50 click 1 key ctrl+a BackSpace
xdotool mousemove --window "$window" 46 17 click 1
tarvel_wait_for_emoji "$window" "$tarvel_pid" "$out/tarvel-empty.png" none >/dev/null || fail "Edit2 was not emptied"
xdotool mousemove --window "$window" 100 50 click 1 type '#$1F600'
xdotool key Tab Tab Tab
xdotool type IPAG
xdotool mousemove --window "$window" 46 17 click 1
grinning=$(tarvel_wait_for_emoji "$window" "$tarvel_pid" "$out/tarvel-ipagothic.png") \
    || fail "U+1F600 with IPAGothic chosen is not in colour; $(cat "$out/tarvel.log")"

echo "xvfb_smoke: U+1F600 with IPAGothic chosen: $grinning coloured pixels"
echo "xvfb_smoke: window 334x161, $saturated coloured pixels in Edit2, screenshot $out/tarvel-window.png"
