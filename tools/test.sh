#!/usr/bin/env bash
# Installs what is missing, builds and runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
bash tools/build.sh
cd build
status=0
ctest --output-on-failure --timeout 300 -j"$(nproc)" || status=$?
# CTest shows nothing of what a skipped entry printed: the reasons of the private-network tests and of the
# checks run as another user (uid 65534) are shown here, each once.
grep -h "^Skipped the " Testing/Temporary/LastTest.log 2> /dev/null | sort -u || true
exit "$status"
