#!/usr/bin/env bash
# Installs what is missing, builds the console alone (not the tests or benchmarks) and starts it. Without a
# display it runs under a virtual X server, where its window cannot be seen, and says so.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
# juce_core uses __DATE__; the base folder makes paths relative so that clones share the cache.
export CCACHE_SLOPPINESS=time_macros
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
build_type="${BUILD_TYPE:-Release}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="$build_type" ${CMAKE_EXTRA_ARGS:-} > /dev/null
cmake --build build -j "$(nproc)" --target TavloDMX
app="build/TavloDMX_artefacts/$build_type/TavloDMX"
if [ -n "${DISPLAY:-}" ]; then
    exec "$app" "$@"
fi
echo "No display on this machine: TavloDMX runs under a virtual X server (xvfb-run), so its window cannot be seen here."
echo "The console is running. Press Ctrl+C to stop it."
exec xvfb-run -a -s "-screen 0 1920x1080x24" "$app" "$@"
