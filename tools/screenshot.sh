#!/usr/bin/env bash
# Captures the X display in $DISPLAY (or one window of it) to a PNG.
# Usage: screenshot.sh <out.png> [window title]
set -euo pipefail
out=${1:?usage: screenshot.sh <out.png> [window title]}
title=${2:-}
: "${DISPLAY:?screenshot: no DISPLAY}"
if [ -n "$title" ]; then
    id=$(xwininfo -root -tree | awk -v t="\"$title\"" 'index($0, t) { print $1; exit }')
    if [ -z "$id" ]; then
        echo "screenshot: no window titled $title" >&2
        exit 1
    fi
    import -window "$id" "$out"
else
    import -window root "$out"
fi
