#!/usr/bin/env bash
# Configures and builds everything (Release unless BUILD_TYPE says otherwise) into ./build.
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_SLOPPINESS=time_macros
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}" ${CMAKE_EXTRA_ARGS:-}
cmake --build build -j "$(nproc)"
