#!/usr/bin/env bash
# The static checks, each of which must find nothing: clang-format over the
# C++ sources, shellcheck over every shell script, and clang-tidy (the
# repository's .clang-tidy) over every source of the dev build's
# compile_commands.json. A stage of test.sh; run it alone after a merge.
# Works in a git checkout (the files git tracks) and in an unpacked source
# archive (the files found, build/ left out).
# Usage: scripts/static_checks.sh [JOBS]   (needs the packages of test.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/packages.sh
. scripts/packages.sh
jobs=${1:-$(nproc)}

# NUL-separated, the files of the source tree whose names match one of the
# patterns.
tree_files() {
    if [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$(pwd -P)" ]; then
        git ls-files -z -- "$@"
    else
        local name find_names=()
        for name in "$@"; do
            [ ${#find_names[@]} -eq 0 ] || find_names+=(-o)
            find_names+=(-name "$name")
        done
        find . \( -path ./build -o -path ./.git -o -name node_modules \) -prune -o \
            -type f \( "${find_names[@]}" \) -print0
    fi
}

echo "== formatting (clang-format)"
tree_files '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror || tarvel_die "run clang-format -i on the files above"

echo "== shell scripts (shellcheck)"
tree_files '*.sh' | xargs -0 shellcheck -x .ci/run || tarvel_die "shellcheck finds faults in the scripts above"

echo "== clang-tidy over the dev build"
cmake --preset dev >/dev/null || tarvel_die "configuring the dev preset failed"
# The sources of the tree that the build compiles; generated ones left out.
sources=$(python3 -c '
import json, os, sys
build = os.path.realpath(sys.argv[1])
for entry in json.load(open(os.path.join(build, "compile_commands.json"))):
    path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
    if not path.startswith(build + os.sep):
        print(path)' build/dev)
[ -n "$sources" ] || tarvel_die "build/dev/compile_commands.json names no source"
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
# A log per source, so that parallel runs don't mix their lines.
tr '\n' '\0' <<<"$sources" | xargs -0 -P "$jobs" -I{} sh -c \
    'clang-tidy -p build/dev --quiet "$1" >"$2/$(echo "$1" | tr / _).log" 2>&1' tidy {} "$logs"
findings=$(cat "$logs"/*.log | grep -cE ': (warning|error): ' || true)
if [ "$findings" -ne 0 ]; then
    grep -lE ': (warning|error): ' "$logs"/*.log | xargs cat | grep -vE '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$' >&2
    tarvel_die "clang-tidy: $findings finding(s) above"
fi
echo "clang-tidy: $(wc -l <<<"$sources") sources, no finding"
