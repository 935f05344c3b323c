#!/usr/bin/env bash
# Sets up the machine, builds every benchmark, runs each under Wine and prints one table of figures
# with their goals. Each benchmark runs in build/win64/bench (nothing lands in the checkout), where its
# own full output stays as <name>.txt.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$top"

benches=(kestrom_bench stub_bench zav_camera_bench zav_download_bench zav_devices_bench zav_tools_bench zav_picture_bench)

bash tools/setup.sh
cmake --preset win64 >/dev/null
cmake --build --preset win64 -j"$(nproc)" --target "${benches[@]}" >/dev/null

export WINEPREFIX="$top/build/win64/wineprefix"
source tools/wine-env.sh
source tools/session.sh
trap session_stop EXIT
session_start_display
session_start_wine

out="$top/build/win64/bench"
mkdir -p "$out"
for bench in "${benches[@]}"; do
    echo "running $bench..." >&2
    (cd "$out" && "$WINE64" "$top/build/win64/bin/$bench.exe" </dev/null >"$out/$bench.txt" 2>&1) ||
        echo "$bench ended with an error (see $out/$bench.txt)" >&2
done
/usr/bin/python3 tools/bench_table.py "$out" "${benches[@]}"
