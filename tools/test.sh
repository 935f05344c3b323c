#!/usr/bin/env bash
# Sets up the machine, builds the 64-bit preset and runs every test (under Wine and on the Linux side).
# Extra arguments go to CTest (for example: -R kestrom).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$top"

bash tools/setup.sh
cmake --preset win64 >/dev/null
cmake --build --preset win64 -j"$(nproc)"

export WINEPREFIX="$top/build/win64/wineprefix"
source tools/wine-env.sh
source tools/session.sh
trap session_stop EXIT
session_start_display
session_start_wine
session_hold_desktop "$top/build/win64/bin/desktopholder.exe"

ctest --preset win64 -j"$(nproc)" "$@"
