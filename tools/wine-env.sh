# Sourced by the Wine scripts: the one environment every program of ours runs in under Wine.
# Expects WINEPREFIX to be set to the build tree's own prefix.

WINE64=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver
[ -x "$WINESERVER" ] || WINESERVER=$(command -v wineserver)

export WINEDEBUG=-all
# No Mono or Gecko download prompts: nothing of ours needs them. No debugger either: a crashing
# program must end at once with its error instead of waiting in winedbg until the test times out.
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=;winedbg.exe=d"
# Fixed time zone and the Western European ANSI code page (1252) for deterministic tests.
export TZ=UTC
export LANG=C.UTF-8
export LC_ALL=C.UTF-8
# Wine honours the proxy variables; our tests talk to loopback peers directly.
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY

# Creates the prefix once (about 7 s); later calls return at once.
wine_ensure_prefix() {
    if [ -f "$WINEPREFIX/system.reg" ] && [ -f "$WINEPREFIX/.zav-ready" ]; then
        return 0
    fi
    mkdir -p "$WINEPREFIX"
    "$WINE64" wineboot -i </dev/null >/dev/null 2>&1 || true
    "$WINESERVER" -w </dev/null >/dev/null 2>&1 || true
    touch "$WINEPREFIX/.zav-ready"
}

# Windows are not handed to a window manager (Xvfb has none): a managed window that was activated
# makes Wine wait up to two seconds for the manager whenever it is hidden or destroyed.
wine_ensure_unmanaged_windows() {
    [ -f "$WINEPREFIX/.zav-unmanaged" ] && return 0
    "$WINE64" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1 || return 0
    touch "$WINEPREFIX/.zav-unmanaged"
}
