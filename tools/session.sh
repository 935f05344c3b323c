# Sourced by the run and test scripts: a virtual display and a persistent wineserver for one session,
# both stopped again by session_stop (called from an EXIT trap).

ZAV_XVFB_PID=
ZAV_OWN_WINESERVER=

# Starts Xvfb on a free display when no display is given.
session_start_display() {
    if [ -n "${DISPLAY:-}" ]; then
        return 0
    fi
    local fdfile
    fdfile=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fdfile" </dev/null >/dev/null 2>&1 &
    ZAV_XVFB_PID=$!
    local tries=0
    while [ ! -s "$fdfile" ] && [ $tries -lt 100 ]; do sleep 0.1; tries=$((tries + 1)); done
    if [ ! -s "$fdfile" ]; then
        echo "session: Xvfb did not start" >&2
        rm -f "$fdfile"
        return 1
    fi
    export DISPLAY=":$(head -n1 "$fdfile" | tr -d '[:space:]')"
    rm -f "$fdfile"
}

# A persistent wineserver, started with its stdio detached so that Wine's service processes never
# hold CTest's output pipe open; warmed by one throw-away program.
session_start_wine() {
    wine_ensure_prefix
    "$WINESERVER" -p </dev/null >/dev/null 2>&1 || true
    ZAV_OWN_WINESERVER=1
    "$WINE64" cmd /c exit </dev/null >/dev/null 2>&1 || true
    wine_ensure_unmanaged_windows
}

# Keeps the desktop in use until session_stop (see tools/desktopholder), so that it does not close and
# start again between two test programs. Detached like the wineserver.
session_hold_desktop() {
    local holder=$1
    [ -f "$holder" ] || return 0
    "$WINE64" "$holder" </dev/null >/dev/null 2>&1 &
}

session_stop() {
    if [ -n "$ZAV_OWN_WINESERVER" ]; then
        "$WINESERVER" -k </dev/null >/dev/null 2>&1 || true
        "$WINESERVER" -w </dev/null >/dev/null 2>&1 || true
        ZAV_OWN_WINESERVER=
    fi
    if [ -n "$ZAV_XVFB_PID" ]; then
        kill "$ZAV_XVFB_PID" 2>/dev/null || true
        wait "$ZAV_XVFB_PID" 2>/dev/null || true
        ZAV_XVFB_PID=
    fi
}
