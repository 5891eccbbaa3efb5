#!/usr/bin/env bash
# The window under real X11 window managers (openbox, xfwm4, mutter), each on
# its own Xvfb: the frame is centred on the screen, frame included, once its
# extents are known; and the window manager offers no minimise or maximise,
# where it can be told (openbox ignores the Motif hints for both and offers
# them for every resizable window; the README says so).
# Usage: xvfb_window_managers.sh TARVEL_BINARY OUTPUT_DIR
set -euo pipefail
tarvel=$1
out=$2
mkdir -p "$out"

# shellcheck source=tests/ui/xvfb.sh
. "$(dirname "$0")/xvfb.sh"
tarvel_require_tools xdotool xprop xwininfo openbox xfwm4 mutter || fail "a tool is missing"
tarvel_begin xvfb_window_managers || fail "cannot set up"

# The numbers of a CARDINAL property, space-separated; empty when unset.
cardinals() {
    xprop -id "$1" "$2" | sed -n 's/^[^=]*= //p' | tr -d ','
}

check() {
    local wm=$1 form extents left right top bottom x y want_x want_y actions _
    tarvel_start_xvfb "$out/$wm-xvfb.log" || fail "no X server"
    case $wm in
        openbox) openbox >"$out/$wm.log" 2>&1 & ;;
        xfwm4) xfwm4 --compositor=off >"$out/$wm.log" 2>&1 & ;;
        mutter) mutter --x11 --replace >"$out/$wm.log" 2>&1 & ;;
    esac
    tarvel_pids+=("$!")
    # The window manager is ready once it names itself on the root window.
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.1
    done
    xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "$wm did not start: $(tail -3 "$out/$wm.log")"
    QT_QPA_PLATFORM=xcb "$tarvel" >"$out/$wm-tarvel.log" 2>&1 &
    tarvel_pids+=("$!")
    form=$(timeout 20 xdotool search --sync --onlyvisible --name '^Form1$' | head -n 1) || fail "$wm: no Form1 window"

    extents=
    for _ in $(seq 100); do
        extents=$(cardinals "$form" _NET_FRAME_EXTENTS)
        [ -n "$extents" ] && break
        sleep 0.1
    done
    [ -n "$extents" ] || fail "$wm set no _NET_FRAME_EXTENTS"
    read -r left right top bottom <<<"$extents"
    # The frame centred on the 1024x768 screen; the client inside it.
    want_x=$(( (1024 - (334 + left + right)) / 2 + left ))
    want_y=$(( (768 - (161 + top + bottom)) / 2 + top ))
    for _ in $(seq 50); do
        x=$(xwininfo -id "$form" | awk '/Absolute upper-left X:/ {print $4}')
        y=$(xwininfo -id "$form" | awk '/Absolute upper-left Y:/ {print $4}')
        [ "$x,$y" = "$want_x,$want_y" ] && break
        sleep 0.1
    done
    [ "$x,$y" = "$want_x,$want_y" ] \
        || fail "$wm: the window is at $x,$y with a frame of $extents, expected $want_x,$want_y (frame centred)"

    actions=$(xprop -id "$form" _NET_WM_ALLOWED_ACTIONS)
    if [ "$wm" != openbox ]; then
        ! grep -qE '_NET_WM_ACTION_(MINIMIZE|MAXIMIZE)' <<<"$actions" \
            || fail "$wm offers to minimise or maximise: $actions"
    fi
    echo "xvfb_window_managers: $wm: frame $extents (left right top bottom), client at $x,$y: centred;" \
         "offers$(sed -n 's/^[^=]*=//p' <<<"$actions" | sed 's/_NET_WM_ACTION_//g')"
    tarvel_stop_started
}

for wm in openbox xfwm4 mutter; do
    check "$wm"
done
