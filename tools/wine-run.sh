#!/usr/bin/env bash
# CTest's cross-compiling emulator: runs one Windows program under wine64 in the build tree's prefix.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [ -z "${WINEPREFIX:-}" ]; then
    echo "wine-run: WINEPREFIX is not set" >&2
    exit 2
fi
source "$here/wine-env.sh"
wine_ensure_prefix
wine_ensure_unmanaged_windows
exec "$WINE64" "$@"
