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
tarvel_require_tools weston /usr/libexec/at-spi-bus-launcher || fail "a tool is missing"
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || fail "python3-pyatspi is missing"
# The session bus of its own carries AT-SPI.
tarvel_begin wayland_smoke || fail "cannot set up"
runtime=$XDG_RUNTIME_DIR
unset DISPLAY
weston --backend=headless-backend.so --use-pixman --width=1024 --height=768 --socket=wayland-tarvel \
    --idle-time=0 >"$out/weston.log" 2>&1 &
tarvel_pids+=("$!")
for _ in $(seq 100); do [ -S "$runtime/wayland-tarvel" ] && break; sleep 0.1; done
[ -S "$runtime/wayland-tarvel" ] || fail "weston did not start: $(tail -5 "$out/weston.log")"

/usr/libexec/at-spi-bus-launcher --launch-immediately >"$out/atspi.log" 2>&1 &
tarvel_pids+=("$!")

WAYLAND_DISPLAY=wayland-tarvel QT_QPA_PLATFORM=wayland QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
    "$tarvel" >"$out/tarvel.log" 2>&1 &
tarvel_pid=$!
tarvel_pids+=("$tarvel_pid")

timeout 120 /usr/bin/python3 "$here/atspi_drive.py" || fail "driving the window failed; $(tail -5 "$out/tarvel.log")"
kill -0 "$tarvel_pid" 2>/dev/null || fail "tarvel is no longer running"
echo "wayland_smoke: on Wayland (headless Weston), tarvel mapped, converted, reported the bad item and went on"
