#!/usr/bin/env bash
# Measures the console's own CPU time (user + system, from /proc) under a virtual X server: first idle, then
# while the main executer's cues fade (Space pressed with xdotool, every 2 s on the demo show, every 2.03 s on
# the 4096 dimmers of tools/dimmer-show.sh, whose looping list fades 2 s and sends Art-Net on loopback).
# Prints each as a percentage of one core.
# Usage: tools/console-cpu.sh [seconds per phase, default 10] [demo|dimmers, default demo]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-10}"
show="${2:-demo}"
case "$show" in
    demo) goEvery=2 ;;
    dimmers) goEvery=2.03 ;;
    *) echo "unknown show: $show (demo or dimmers)"; exit 2 ;;
esac
export CCACHE_SLOPPINESS=time_macros
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
# TAVLO_APP measures another build of the console, for example a copy kept from before a change.
app="${TAVLO_APP:-}"
if [ -z "$app" ]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
    cmake --build build -j 4 --target TavloDMX > /dev/null
    app="$PWD/build/TavloDMX_artefacts/Release/TavloDMX"
fi

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
fi

home="$(mktemp -d "${TMPDIR:-/tmp}/tavlo-cpu.XXXXXX")"
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$home"' EXIT
if [ "$show" = demo ]; then
    cp editor/Tests/data/demo/demo.dmx "$home/show.dmx"
else
    tools/dimmer-show.sh > "$home/show.dmx"
fi
# gsettings, which JUCE asks for the desktop's theme, would otherwise write into the home folder after it
# was removed.
HOME="$home" XDG_CONFIG_HOME="$home/.config" GSETTINGS_BACKEND=memory "$app" "$home/show.dmx" > "$home/console.log" 2>&1 &
pid=$!

# The main window by its title ("<show> - TavloDMX"): the console owns other, hidden windows too.
window=""
for _ in $(seq 1 300); do
    window="$(xdotool search --all --pid "$pid" --name ' - TavloDMX$' 2>/dev/null | head -1 || true)"
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { echo "the console's window did not appear"; exit 1; }

ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
hz="$(getconf CLK_TCK)"
nanoseconds() { date +%s%N; }

# A large show is still being read and laid out when the window appears: wait until a second passes
# with the console using less than a quarter of a core (at most a minute).
for _ in $(seq 1 60); do
    before="$(ticks)"
    sleep 1
    [ $(( ($(ticks) - before) * 4 )) -lt "$hz" ] && break
done

# The share of one core over the time the phase really took: xdotool can wait for a busy console.
measure() {
    local start end started ended
    start="$(ticks)"
    started="$(nanoseconds)"
    "$@"
    end="$(ticks)"
    ended="$(nanoseconds)"
    awk -v d="$((end - start))" -v hz="$hz" -v ns="$((ended - started))" \
        'BEGIN { printf "%.1f%% of one core\n", 100 * d / hz / (ns / 1e9) }'
}

idle() { sleep "$seconds"; }
fading() {
    local end=$((SECONDS + seconds))
    while [ "$SECONDS" -lt "$end" ]; do
        xdotool windowfocus --sync "$window" key space 2>/dev/null || xdotool key --window "$window" space
        sleep "$goEvery"
    done
}

echo -n "idle console:   "; measure idle
echo -n "cues fading:    "; measure fading
