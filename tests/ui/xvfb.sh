# shellcheck shell=bash
# Sourced by the scripts that need a real X server; sources processes.sh.
# tarvel_start_xvfb starts Xvfb on a free display with server resets off,
# waits until it answers and exports DISPLAY; the end that tarvel_begin set
# up stops it with everything else.
# Usage: tarvel_begin NAME; tarvel_start_xvfb LOGFILE;
#        tarvel_wait_for_emoji WINDOW PID SCREENSHOT; tarvel_wait_for_close_protocol WINDOW
# shellcheck source=tests/ui/processes.sh
. "$(dirname "${BASH_SOURCE[0]}")/processes.sh"

tarvel_start_xvfb() {
    local displayfd display _
    tarvel_require_tools Xvfb xdpyinfo || return 1
    exec {displayfd}<> <(:)
    # -noreset: the server must not reset between clients, or connections
    # made while it resets fail.
    Xvfb -displayfd "$displayfd" -screen 0 1024x768x24 -nolisten tcp -noreset >"$1" 2>&1 &
    tarvel_pids+=("$!")
    read -r -t 20 -u "$displayfd" display || { echo "Xvfb did not start: $(cat "$1")" >&2; return 1; }
    export DISPLAY=":$display"
    unset WAYLAND_DISPLAY
    for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && return 0; sleep 0.1; done
    echo "Xvfb on $DISPLAY does not answer" >&2
    return 1
}

# The number of clearly coloured pixels in Edit2 (9,68 316x54) of the Form1
# WINDOW, from a screenshot left in SCREENSHOT; 0 when none could be taken.
tarvel_edit2_coloured() {
    local saturated=0
    import -window "$1" "$2" 2>/dev/null || true
    if [ -s "$2" ]; then
        saturated=$(convert "$2" -crop 316x54+9+68 +repage -colorspace HSL -channel G -separate \
            -threshold 50% -format '%[fx:mean*w*h]' info:)
    fi
    echo "${saturated%.*}"
}

# Waits (up to 20 s) until Edit2 holds the colour emoji (more than 200
# coloured pixels), or with "none" as the fourth argument until it holds no
# colour at all. Fails when the program with PID exits first. Prints the count.
tarvel_wait_for_emoji() {
    local window=$1 pid=$2 shot=$3 want=${4:-colour} saturated=0 _
    for _ in $(seq 40); do
        kill -0 "$pid" 2>/dev/null || { echo "the program exited" >&2; return 1; }
        saturated=$(tarvel_edit2_coloured "$window" "$shot")
        if { [ "$want" = colour ] && [ "$saturated" -gt 200 ]; } || { [ "$want" = none ] && [ "$saturated" -eq 0 ]; }; then
            echo "$saturated"
            return 0
        fi
        sleep 0.5
    done
    echo "Edit2 does not show the ${want} expected ($saturated saturated pixels)" >&2
    return 1
}

# Waits (up to 20 s) until WINDOW takes WM_DELETE_WINDOW, the close request
# of a window manager's close button.
tarvel_wait_for_close_protocol() {
    local _
    for _ in $(seq 200); do
        xprop -id "$1" WM_PROTOCOLS 2>/dev/null | grep -q WM_DELETE_WINDOW && return 0
        sleep 0.1
    done
    echo "window $1 never took WM_DELETE_WINDOW" >&2
    return 1
}
