#!/usr/bin/env bash
# Configures and builds everything (Release unless BUILD_TYPE says otherwise) into ./build.
set -euo pipefail
cd "$(dirname "$0")/.."
# juce_core uses __DATE__; the base folder makes paths relative so that clones share the cache.
export CCACHE_SLOPPINESS=time_macros
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}" ${CMAKE_EXTRA_ARGS:-}
cmake --build build -j "$(nproc)"
