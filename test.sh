#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through CTest.
# AOI_SANITIZE=1 ./test.sh runs them under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$top/tools/setup.sh"
if [ "${AOI_SANITIZE:-0}" = 1 ]; then
    build="$top/build-asan"
    "$top/tools/build.sh" "$build" -DAOI_SANITIZE=ON
else
    build="$top/build"
    "$top/tools/build.sh" "$build"
fi
export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
