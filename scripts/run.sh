#!/usr/bin/env bash
# Builds Tarvel (optimised) and opens its window. Installs what it needs.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh
tarvel_ensure_packages "${TARVEL_RUN_PACKAGES[@]}"

cmake --preset release >/dev/null || tarvel_die "configuring the release preset failed"
cmake --build --preset release -j "$(nproc)" || tarvel_die "the build failed"
exec build/release/src/tarvel "$@"
