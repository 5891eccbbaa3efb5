#!/usr/bin/env bash
# Builds Tarvel (optimised) and opens its window. Installs what it needs.
# Usage: scripts/run.sh   (TARVEL_JOBS: parallel build jobs, all cores by default)
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/packages.sh
. scripts/packages.sh
# The program's own test, made before minutes of installing and building.
case ${QT_QPA_PLATFORM:-xcb} in
    xcb* | wayland*)
        [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] \
            || tarvel_die "no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)"
        ;;
esac
tarvel_ensure_packages "${TARVEL_RUN_PACKAGES[@]}"

cmake --preset release >/dev/null || tarvel_die "configuring the release preset failed"
cmake --build --preset release -j "${TARVEL_JOBS:-$(nproc)}" || tarvel_die "the build failed"
exec build/release/src/tarvel "$@"
