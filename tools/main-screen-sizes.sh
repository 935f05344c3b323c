#!/usr/bin/env bash
# The main screen on virtual screens of two sizes: for each size its own Xvfb and its own Wine prefix
# and wineserver (Wine takes the screen size from the display its server started with), then the
# shell tests' screen-size test, which checks the picture frame and the places of the status area
# and the log and keeps a screenshot.
# Usage: main-screen-sizes.sh <zav_shell_tests.exe> <build dir>
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
tests=${1:?usage: main-screen-sizes.sh <zav_shell_tests.exe> <build dir>}
build=$(cd "${2:?usage: main-screen-sizes.sh <zav_shell_tests.exe> <build dir>}" && pwd)
artefacts="$build/screenshots"
mkdir -p "$artefacts"

xvfb_pid=
stop_session() {
    if [ -n "${WINEPREFIX:-}" ]; then
        "$WINESERVER" -k </dev/null >/dev/null 2>&1 || true
        "$WINESERVER" -w </dev/null >/dev/null 2>&1 || true
    fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
        xvfb_pid=
    fi
}
trap stop_session EXIT

start_display() {
    local size=$1 fdfile tries=0
    fdfile=$(mktemp)
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$fdfile" </dev/null >/dev/null 2>&1 &
    xvfb_pid=$!
    while [ ! -s "$fdfile" ] && [ $tries -lt 100 ]; do sleep 0.1; tries=$((tries + 1)); done
    if [ ! -s "$fdfile" ]; then
        rm -f "$fdfile"
        echo "main-screen-sizes: Xvfb $size did not start" >&2
        return 1
    fi
    export DISPLAY=":$(head -n1 "$fdfile" | tr -d '[:space:]')"
    rm -f "$fdfile"
}

failed=0
for size in 1920x1080 1600x1200; do
    export WINEPREFIX="$build/wineprefix-$size"
    source "$here/wine-env.sh"
    start_display "$size" || { failed=1; continue; }
    wine_ensure_prefix
    "$WINESERVER" -p </dev/null >/dev/null 2>&1 || true
    "$WINE64" cmd /c exit </dev/null >/dev/null 2>&1 || true
    wine_ensure_unmanaged_windows
    shot="$artefacts/main-screen-$size.png"
    rm -f "$shot"
    echo "== $size"
    ZAV_SCREENSHOT="Z:${shot//\//\\}" "$WINE64" "$tests" --gtest_filter='ZavScreenSizes.*' --gtest_color=no \
        </dev/null || failed=1
    if [ ! -s "$shot" ]; then
        echo "main-screen-sizes: no screenshot $shot" >&2
        failed=1
    fi
    stop_session
done
exit $failed
