#!/usr/bin/env bash
# Configures (once) and builds incrementally into the given build folder.
# AOI_JOBS sets the compiles run at once (default: every core); AOI_LOAD, when set, holds new
# compiles back while the machine's load is above it (for several builds sharing one machine).
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$top/build}"
shift || true
if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
fi
jobs="${AOI_JOBS:-$(nproc)}"
if [ -n "${AOI_LOAD:-}" ]; then
    cmake --build "$build" --parallel "$jobs" -- -l "$AOI_LOAD"
else
    cmake --build "$build" --parallel "$jobs"
fi
