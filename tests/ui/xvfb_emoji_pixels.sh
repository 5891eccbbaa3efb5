#!/usr/bin/env bash
# Runs the emoji pixel test (EmojiPixelsTest.cpp) on the xcb platform of a
# fresh Xvfb, with the test font fixture.
# Usage: xvfb_emoji_pixels.sh TEST_BINARY FONTS_CONF OUTPUT_DIR
set -euo pipefail
binary=$1
fonts=$2
out=$3
mkdir -p "$out"

# shellcheck source=tests/ui/xvfb.sh
. "$(dirname "$0")/xvfb.sh"
tarvel_begin xvfb_emoji_pixels || { echo "xvfb_emoji_pixels: cannot set up" >&2; exit 1; }
tarvel_start_xvfb "$out/xvfb.log" || { echo "xvfb_emoji_pixels: no X server" >&2; exit 1; }
# No session bus for the test itself: it needs none, and its library keeps
# memory that LeakSanitizer would report.
DBUS_SESSION_BUS_ADDRESS=disabled: FONTCONFIG_FILE=$fonts QT_QPA_PLATFORM=xcb "$binary"
