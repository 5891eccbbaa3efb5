#!/usr/bin/env bash
# Regenerates docs/screenshot.png: the window after Button1 on the sample
# list, with the Edit2 tooltip showing, on Xvfb with the system's fonts.
# Usage: tools/screenshot.sh [TARVEL_BINARY]   (default build/release/src/tarvel)
set -euo pipefail
cd "$(dirname "$0")/.."
tarvel=${1:-build/release/src/tarvel}
# shellcheck source=tests/ui/xvfb.sh
. tests/ui/xvfb.sh
tarvel_require_tools xdotool xsetroot import convert
tarvel_begin screenshot
work=$tarvel_work
tarvel_start_xvfb "$work/xvfb.log"
xsetroot -solid white
QT_QPA_PLATFORM=xcb "$tarvel" >"$work/tarvel.log" 2>&1 &
tarvel_pids+=("$!")
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Form1$' | head -n 1)
xdotool mousemove --window "$window" 46 17 click 1
tarvel_wait_for_emoji "$window" "${tarvel_pids[-1]}" "$work/window.png" >/dev/null
# Rest the pointer on Edit2 until its tooltip shows.
xdotool mousemove --window "$window" 150 95
sleep 2
import -window root "$work/root.png"
# The window and its tooltip, wherever Qt put it: all that is not the white root.
convert "$work/root.png" -trim +repage -bordercolor white -border 8 docs/screenshot.png
echo "wrote docs/screenshot.png"
