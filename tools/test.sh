#!/usr/bin/env bash
# Installs what is missing, builds and runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
bash tools/build.sh
cd build
status=0
report="$PWD/Testing/Temporary/LastTest.junit.xml"
rm -f "$report"
ctest --output-on-failure --timeout 300 -j"$(nproc)" --output-junit "$report" || status=$?
# CTest shows nothing of what a skipped check printed: every one is listed here, once, with its reason.
bash ../tools/skipped-checks.sh Testing/Temporary/LastTest.log "$report" || true
exit "$status"
