#!/usr/bin/env bash
# Configures (once) and builds incrementally into the given build folder.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$top/build}"
shift || true
if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
fi
# The load limit keeps several builds on one machine from running out of memory together.
cmake --build "$build" --parallel "$(nproc)" -- -l "$(nproc)"
