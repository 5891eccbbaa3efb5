# Sourced by the scripts that need a real X server. Starts Xvfb on a free
# display with server resets off, waits until it answers, exports DISPLAY, and
# kills everything recorded in tarvel_pids when the script exits.
# Usage: tarvel_require_tools TOOL...; tarvel_start_xvfb LOGFILE
tarvel_pids=()
tarvel_stop_started() {
    local pid
    for pid in "${tarvel_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
}
trap tarvel_stop_started EXIT

# Fails, naming the first missing one, unless every tool is on PATH.
tarvel_require_tools() {
    local tool
    for tool in Xvfb xdpyinfo "$@"; do
        command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; return 1; }
    done
}

tarvel_start_xvfb() {
    local displayfd display _
    exec {displayfd}<> <(:)
    # -noreset: the server must not reset between clients, or connections
    # made while it resets fail.
    Xvfb -displayfd "$displayfd" -screen 0 1024x768x24 -nolisten tcp -noreset >"$1" 2>&1 &
    tarvel_pids+=($!)
    read -r -t 20 -u "$displayfd" display || { echo "Xvfb did not start: $(cat "$1")" >&2; return 1; }
    export DISPLAY=":$display"
    unset WAYLAND_DISPLAY
    for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && return 0; sleep 0.1; done
    echo "Xvfb on $DISPLAY does not answer" >&2
    return 1
}
