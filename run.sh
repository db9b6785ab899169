#!/usr/bin/env bash
# Installs what is missing, builds, and starts the machine program ZEP970.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$top/tools/setup.sh"
"$top/tools/build.sh" "$top/build"
exec "$top/build/apps/zep970/ZEP970" "$@"
