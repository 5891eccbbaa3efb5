#!/usr/bin/env bash
# Runs the emoji pixel test (EmojiPixelsTest.cpp) on the xcb platform of a
# fresh Xvfb, with the test font fixture.
# Usage: xvfb_emoji_pixels.sh TEST_BINARY FONTS_CONF OUTPUT_DIR
set -euo pipefail
binary=$1
fonts=$2
out=$3
mkdir -p "$out"

. "$(dirname "$0")/xvfb.sh"
tarvel_start_xvfb "$out/xvfb.log" || { echo "xvfb_emoji_pixels: no X server" >&2; exit 1; }
runtime=$(mktemp -d)
chmod 700 "$runtime"
trap 'tarvel_stop_started; rm -rf "$runtime"' EXIT
# No session bus: the test needs none, and its library keeps memory that
# LeakSanitizer would report.
XDG_RUNTIME_DIR=$runtime DBUS_SESSION_BUS_ADDRESS=disabled: FONTCONFIG_FILE=$fonts QT_QPA_PLATFORM=xcb "$binary"
