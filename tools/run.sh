#!/usr/bin/env bash
# Sets up the machine, builds the 64-bit preset and starts ZAV. Without a display, ZAV runs on a virtual
# one for a few seconds and a screenshot of it is written to build/win64/zav-screenshot.png.
# Arguments go to ZAV (the first one is the camera instance number).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$top"

bash tools/setup.sh
cmake --preset win64 >/dev/null
cmake --build --preset win64 -j"$(nproc)" --target ZAV zavsim

export WINEPREFIX="$top/build/win64/wineprefix"
source tools/wine-env.sh
source tools/session.sh
trap session_stop EXIT
zav_exe="$top/build/win64/bin/ZAV.exe"

# The simulated ASCOM drivers and chooser, so that ZAV's device connections have something to find.
register_simulated_drivers() {
    local dll="Z:$top/build/win64/bin/zavsim.dll"
    "$WINE64" regsvr32 /s "${dll//\//\\}" </dev/null >/dev/null 2>&1 || true
}

if [ -n "${DISPLAY:-}" ]; then
    session_start_wine
    register_simulated_drivers
    "$WINE64" "$zav_exe" "$@"
    exit $?
fi

session_start_display
session_start_wine
register_simulated_drivers
shot="$top/build/win64/zav-screenshot.png"
"$WINE64" "$zav_exe" "$@" </dev/null >/dev/null 2>&1 &
zav_pid=$!
sleep "${ZAV_SHOT_DELAY:-10}"
bash tools/screenshot.sh "$shot"
kill "$zav_pid" 2>/dev/null || true
echo "No display: ZAV ran on a virtual display; its screenshot is $shot"
