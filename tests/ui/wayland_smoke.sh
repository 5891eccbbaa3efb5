#!/usr/bin/env bash
# End to end on Wayland: a headless Weston, the real program on Qt's wayland
# platform, driven through AT-SPI (atspi_drive.py): it maps, Button1
# converts the sample, an invalid item opens the error box as a modal child
# of the window, and closing the box leaves the program running.
# Usage: wayland_smoke.sh TARVEL_BINARY OUTPUT_DIR
set -euo pipefail
tarvel=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"

# shellcheck source=tests/ui/processes.sh
. "$here/processes.sh"
# The session bus of its own carries AT-SPI.
tarvel_begin wayland_smoke || fail "cannot set up"
tarvel_start_wayland "$out" || fail "no Wayland compositor"

WAYLAND_DISPLAY=wayland-tarvel QT_QPA_PLATFORM=wayland QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
    "$tarvel" >"$out/tarvel.log" 2>&1 &
tarvel_pid=$!
tarvel_pids+=("$tarvel_pid")

timeout 120 /usr/bin/python3 "$here/atspi_drive.py" || fail "driving the window failed; $(tail -5 "$out/tarvel.log")"
kill -0 "$tarvel_pid" 2>/dev/null || fail "tarvel is no longer running"
echo "wayland_smoke: on Wayland (headless Weston), tarvel mapped, converted, reported the bad item and went on"
