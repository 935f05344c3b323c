#!/usr/bin/env bash
# Sets up the machine, builds the 64-bit preset and starts ZAV. ZAV runs in a folder of its own,
# build/win64/zav-run, which holds its program files (tooltip texts, splash picture, object catalogues
# and sky charts) and takes what it writes (its configuration and logs): nothing lands in the checkout. Without a display, ZAV runs on
# a virtual one and a screenshot of its main window, taken once the window has drawn, is written to
# build/win64/zav-screenshot.png (and the splash window as it showed during start-up to
# build/win64/zav-splash.png).
# Arguments go to ZAV (the first one is the camera instance number).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$top"

bash tools/setup.sh
cmake --preset win64 >/dev/null
cmake --build --preset win64 -j"$(nproc)" --target ZAV zavsim zavbahtinov

export WINEPREFIX="$top/build/win64/wineprefix"
source tools/wine-env.sh
source tools/session.sh
trap session_stop EXIT
bin="$top/build/win64/bin"
zav_exe="$bin/ZAV.exe"
run_dir="$top/build/win64/zav-run"
mkdir -p "$run_dir"
cp -f "$bin/ToolTips.xml" "$bin/ToolTipsEn.xml" "$bin/ZAV.png" "$bin/Objects.xml" "$bin/Stars.xml" "$bin/North.png" \
    "$bin/South.png" "$run_dir/"
cd "$run_dir"

# The simulated ASCOM drivers and chooser, so that ZAV's device connections have something to find,
# and the Bahtinov-mask analysis stand-in for the Bahtinov aid.
register_simulated_drivers() {
    local name dll
    for name in zavsim zavbahtinov; do
        dll="Z:$bin/$name.dll"
        "$WINE64" regsvr32 /s "${dll//\//\\}" </dev/null >/dev/null 2>&1 || true
    done
}

if [ -n "${DISPLAY:-}" ]; then
    session_start_wine
    register_simulated_drivers
    "$WINE64" "$zav_exe" "$@"
    exit $?
fi

# The main window is up once a titled window of ZAV is mapped (the splash window has no title); a title
# may run over several lines, so only window ids are taken (xwininfo waits for a click on anything else). It
# has drawn once the screen shows more than one colour, and a second later (a paint that follows
# closely, the log's first lines) the screenshot is taken. Until then the splash window shows: the
# last screen with more than one colour is kept as the splash picture.
main_window_shown() {
    local id
    for id in $(xwininfo -root -tree 2>/dev/null |
        awk '/\("zav.exe" "zav.exe"\)/ && !/"Default IME"/ && !/has no name/ && $1 ~ /^0x[0-9a-f]+$/ { print $1 }'); do
        xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && return 0
    done
    return 1
}
colours() {
    convert "$1" -format %k info:
}
capture_when_drawn() {
    local shot=$1 splash=$2 new="$1.new.png"
    for _ in $(seq 1 "${ZAV_SHOT_TRIES:-120}"); do
        sleep 0.5
        kill -0 "$zav_pid" 2>/dev/null || return 1
        import -window root "$new" 2>/dev/null || continue
        if ! main_window_shown; then
            [ "$(colours "$new")" -gt 1 ] && cp "$new" "$splash"
            continue
        fi
        if [ "$(colours "$new")" -gt 1 ]; then
            sleep 1
            import -window root "$shot"
            return 0
        fi
    done
    return 1
}

session_start_display
session_start_wine
register_simulated_drivers
shot="$top/build/win64/zav-screenshot.png"
splash="$top/build/win64/zav-splash.png"
rm -f "$shot" "$splash"
"$WINE64" "$zav_exe" "$@" </dev/null >/dev/null 2>&1 &
zav_pid=$!
if capture_when_drawn "$shot" "$splash"; then
    echo "No display: ZAV ran on a virtual display; its screenshot is $shot"
    [ -f "$splash" ] && echo "The splash window as it showed during start-up: $splash"
else
    bash "$top/tools/screenshot.sh" "$shot"
    echo "No display: ZAV's main window did not draw in time; the screen as it was is in $shot" >&2
fi
rm -f "$shot.new.png"
kill "$zav_pid" 2>/dev/null || true
