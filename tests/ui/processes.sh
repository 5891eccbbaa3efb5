# Sourced by the scripts that start programs of their own: kills everything
# recorded in tarvel_pids when the script exits.
# Usage: tarvel_pids+=($!); tarvel_require_tools TOOL...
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
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; return 1; }
    done
}
