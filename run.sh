#!/usr/bin/env bash
# Installs what is missing, builds, and starts the machine program ZEP970, or with the first
# argument ZEPOLP the offline station, in the same program folder.
#
#     ./run.sh [ZEP970|ZEPOLP] [program arguments...]
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
program=ZEP970
case "${1:-}" in
ZEP970 | ZEPOLP)
    program="$1"
    shift
    ;;
esac
"$top/tools/setup.sh"
"$top/tools/build.sh" "$top/build"
# The program folder: the executable with its settings file beside it. A first start writes the
# settings (simulated machine on, its board with a missing and a shifted component, both databases
# embedded); later starts keep what was changed.
prog="$top/build/program"
mkdir -p "$prog"
cp -f "$top/build/apps/zep970/ZEP970" "$prog/ZEP970"
cp -f "$top/build/apps/zepolp/ZEPOLP" "$prog/ZEPOLP"
if [ ! -f "$prog/SPCIni.Ini" ]; then
    printf '%s\r\n' '[Set]' 'SimulatedMachine=1' 'SimulatedDefects=R2:Missing,C1:Shifted' '' \
        '[HQMConnect]' 'ServerName=.' 'DataBaseName=ZEPHQM' 'ConFashion=0' '' \
        '[SPCConnect]' 'ServerName=.' 'DataBaseName=ZEPSPCV1' 'ConFashion=0' >"$prog/SPCIni.Ini"
fi
# The demo program of the simulated board, listed at the first start.
mkdir -p "$prog/Data"
[ -f "$prog/Data/Demo.Dat" ] || cp "$top/data/demo/Demo.Dat" "$prog/Data/Demo.Dat"
# The template of the Gauge R&R workbook of the test-result window.
[ -f "$prog/GrrFormat.aoi" ] || cp "$top/data/GrrFormat.aoi" "$prog/GrrFormat.aoi"
# The local copy of the open program, which the main window reopens after the login.
[ -f "$prog/LocalDB.Dat" ] || cp "$top/data/demo/Demo.Dat" "$prog/LocalDB.Dat"
# The demo program's offline data, which the station loads with the program.
mkdir -p "$prog/OlpData"
[ -f "$prog/OlpData/Demo.ODF" ] || cp "$top/data/demo/Demo.ODF" "$prog/OlpData/Demo.ODF"
cd "$prog"
exec "$prog/$program" "$@"
