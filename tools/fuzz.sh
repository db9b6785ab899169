#!/usr/bin/env bash
# Runs one fuzz target under libFuzzer for a while:
#   tools/fuzz.sh <target> [seconds] [libFuzzer flags...]
# e.g. tools/fuzz.sh stored_tables 600 -max_len=8192 -print_final_stats=1
# Builds with clang into build-fuzz/ (AOI_JOBS compiles at once, default every core); new crashes,
# undefined behaviour included, land in build-fuzz/crashes/.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
target="$1"; seconds="${2:-60}"
shift
if [ $# -gt 0 ]; then shift; fi
build="$top/build-fuzz"
if [ ! -f "$build/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAOI_FUZZ=ON
fi
cmake --build "$build" --parallel "${AOI_JOBS:-$(nproc)}" --target "fuzz_$target"
mkdir -p "$build/crashes" "$build/corpus/$target"
"$build/fuzz/fuzz_$target" -max_total_time="$seconds" -artifact_prefix="$build/crashes/" "$@" \
    "$build/corpus/$target" "$top/fuzz/corpus/$target"
