#!/usr/bin/env bash
# Installs what is missing, builds the console alone (not the tests or benchmarks) and starts it. Without a
# display it runs under a virtual X server of its own, where its window cannot be seen, and says so.
set -euo pipefail
# A file named on the command line is taken from the folder this was started in, not from the project folder
# the build runs in. The folder as the system names it (pwd -P): from inside a linked folder, "../show.dmx"
# is then the file `cat ../show.dmx` reads, not one beside the link.
here="$(pwd -P)"
arguments=()
for argument in "$@"; do
    case "$argument" in
        "" | /* | -*) arguments+=("$argument") ;;
        *) arguments+=("$here/$argument") ;;
    esac
done
set -- ${arguments[@]+"${arguments[@]}"}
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

# A virtual X server of our own, with an access cookie in a folder of ours, both gone when this script ends.
# The server runs in a session of its own, outside the terminal's process group: Ctrl+C (and the hang-up of a
# closed terminal) reaches the console alone, which takes it as its stop request and ends on its display;
# only then does this script stop the server. Xvfb would end at once on the interrupt, and the console would
# take that for a lost display.
work="$(mktemp -d "${TMPDIR:-/tmp}/tavlo-run.XXXXXX")"
xvfb_pid=""
clean_up() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2> /dev/null || true
        wait "$xvfb_pid" 2> /dev/null || true
    fi
    rm -rf "$work"
}
trap clean_up EXIT
trap 'exit 130' INT TERM
trap 'exit 129' HUP

export XAUTHORITY="$work/Xauthority"
touch "$XAUTHORITY"
display=""
for number in $(seq 99 199); do
    [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ] && continue
    xauth -q -f "$XAUTHORITY" add ":$number" . "$(mcookie)"
    setsid Xvfb ":$number" -screen 0 1920x1080x24 -nolisten tcp -auth "$XAUTHORITY" > "$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    # Ready once its socket is there; gone at once when another server took the number first.
    while kill -0 "$xvfb_pid" 2> /dev/null && [ ! -S "/tmp/.X11-unix/X$number" ]; do
        sleep 0.1
    done
    if kill -0 "$xvfb_pid" 2> /dev/null; then
        display=":$number"
        break
    fi
    wait "$xvfb_pid" 2> /dev/null || true
    xvfb_pid=""
done
if [ -z "$display" ]; then
    echo "No virtual X server could be started:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi

echo "No display on this machine: TavloDMX runs under a virtual X server ($display), so its window cannot be seen here."
echo "The console is running. Press Ctrl+C to stop it."
DISPLAY="$display" "$app" "$@"
