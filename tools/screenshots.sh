#!/usr/bin/env bash
# Builds the screenshot tool and writes a PNG of every view, showing the demo show, into the folder given
# (default build/screenshots). Without a display it runs under a virtual X server.
set -euo pipefail
cd "$(dirname "$0")/.."
folder="$(realpath -m "${1:-build/screenshots}")"
bash tools/install-deps.sh
export CCACHE_SLOPPINESS=time_macros
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}" ${CMAKE_EXTRA_ARGS:-} > /dev/null
cmake --build build -j "$(nproc)" --target tavlo_screenshots
tool=build/editor/Screenshots/tavlo_screenshots
if [ -n "${DISPLAY:-}" ]; then
    exec "$tool" "$folder" "${2:-*}"
fi
exec xvfb-run -a -s "-screen 0 1920x1080x24" "$tool" "$folder" "${2:-*}"
