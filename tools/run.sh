#!/usr/bin/env bash
# Installs what is missing, builds and starts the console. Without a display it runs under a virtual
# X server (xvfb-run), which it says.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
bash tools/build.sh
app=build/TavloDMX_artefacts/Release/TavloDMX
if [ -n "${DISPLAY:-}" ]; then
    exec "$app" "$@"
fi
echo "No display found: running TavloDMX under a virtual X server (xvfb-run)."
exec xvfb-run -a -s "-screen 0 1920x1080x24" "$app" "$@"
