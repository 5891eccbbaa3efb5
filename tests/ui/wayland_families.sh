#!/usr/bin/env bash
# The families window end to end on Wayland: a headless Weston, the window
# program on Qt's wayland platform over the fixture's fonts with the
# families window opened from Edit2's menu (FamiliesWaylandMain.cpp), read
# through AT-SPI (atspi_families.py): it opens and lists a row per family.
# Usage: wayland_families.sh PROGRAM FONTS_CONF OUTPUT_DIR
set -euo pipefail
program=$1
fonts=$2
out=$3
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"

# shellcheck source=tests/ui/processes.sh
. "$here/processes.sh"
tarvel_begin wayland_families || fail "cannot set up"
tarvel_start_wayland "$out" || fail "no Wayland compositor"

FONTCONFIG_FILE=$fonts LANGUAGE='' LC_ALL=C.UTF-8 WAYLAND_DISPLAY=wayland-tarvel QT_QPA_PLATFORM=wayland \
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" >"$out/program.log" 2>&1 &
program_pid=$!
tarvel_pids+=("$program_pid")

timeout 120 /usr/bin/python3 "$here/atspi_families.py" || fail "reading the window failed; $(tail -5 "$out/program.log")"
kill -0 "$program_pid" 2>/dev/null || fail "the program is no longer running: $(tail -5 "$out/program.log")"
echo "wayland_families: on Wayland (headless Weston), the families window opened and listed every family"
