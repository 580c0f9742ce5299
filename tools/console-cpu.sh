#!/usr/bin/env bash
# Measures the console's own CPU time (user + system, from /proc) under a virtual X server, on the demo
# show: first idle, then while the main executer's cues fade (Space pressed every 2 s with xdotool).
# Prints each as a percentage of one core. Usage: tools/console-cpu.sh [seconds per phase, default 10]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-10}"
export CCACHE_SLOPPINESS=time_macros
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build build -j 4 --target TavloDMX > /dev/null
app="$PWD/build/TavloDMX_artefacts/Release/TavloDMX"

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
fi

home="$(mktemp -d /tmp/tavlo-cpu-XXXXXX)"
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$home"' EXIT
cp editor/Tests/data/demo/demo.dmx "$home/demo.dmx"
HOME="$home" XDG_CONFIG_HOME="$home/.config" "$app" "$home/demo.dmx" > "$home/console.log" 2>&1 &
pid=$!

window=""
for _ in $(seq 1 300); do
    window="$(xdotool search --pid "$pid" 2>/dev/null | head -1 || true)"
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { echo "the console's window did not appear"; exit 1; }
sleep 2

ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
hz="$(getconf CLK_TCK)"

measure() {
    local start end
    start="$(ticks)"
    "$@"
    end="$(ticks)"
    awk -v d="$((end - start))" -v hz="$hz" -v s="$seconds" 'BEGIN { printf "%.1f%% of one core\n", 100 * d / hz / s }'
}

idle() { sleep "$seconds"; }
fading() {
    local end=$((SECONDS + seconds))
    while [ "$SECONDS" -lt "$end" ]; do
        xdotool windowfocus --sync "$window" key space 2>/dev/null || xdotool key --window "$window" space
        sleep 2
    done
}

echo -n "idle console:   "; measure idle
echo -n "cues fading:    "; measure fading
