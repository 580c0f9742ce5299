#!/usr/bin/env bash
# Ctrl+C under tools/run.sh without a display is the console's stop request alone: the virtual X server that
# the script started still answers while the console ends, and goes with the script afterwards, together with
# the script's folder. The terminal's interrupt is sent as a terminal sends it, to the foreground process
# group. Runs a copy of the script in a project folder of its own, where installing and building do nothing
# and the console is a stand-in that asks its display whether it still answers once it is interrupted.
# Usage: RunScriptInterruptTest.sh <tools/run.sh>
set -u
script="$1"
. "$(dirname "$0")/OwnFolder.sh"
ownFolder tavlo-run-interrupt
work="$(cd "$own" && pwd -P)"
group=""
finish() {
    [ -n "$group" ] && kill -KILL -- "-$group" 2> /dev/null
    rm -rf "$work"
}
trap finish EXIT

project="$work/project"
mkdir -p "$project/tools" "$project/build/TavloDMX_artefacts/Release" "$work/bin" "$work/tmp"
cp "$script" "$project/tools/run.sh"
echo 'exit 0' > "$project/tools/install-deps.sh"
printf '#!/bin/sh\nexit 0\n' > "$work/bin/cmake"
console="$project/build/TavloDMX_artefacts/Release/TavloDMX"
cat > "$console" << EOF
#!/usr/bin/env bash
trap 'if xdpyinfo -display "\$DISPLAY" > /dev/null 2>&1; then echo answered; else echo "did not answer"; fi > "$work/answer"
      kill "\$sleeper"; exit 0' INT
echo "\$DISPLAY" > "$work/display"
sleep 600 &
sleeper=\$!
: > "$work/ready"
wait "\$sleeper"
EOF
chmod +x "$work/bin/cmake" "$console"

# within <what>: true once the condition holds, false when only a hang would take that long.
within() {
    for _ in $(seq 1 600); do
        eval "$1" && return 0
        sleep 0.1
    done
    return 1
}

# A process group of its own, as a terminal's foreground job has.
(unset DISPLAY && cd "$project" && export PATH="$work/bin:$PATH" TMPDIR="$work/tmp" BUILD_TYPE=Release \
    && exec setsid bash tools/run.sh > "$work/output" 2>&1) &
group=$!
if ! within '[ -e "$work/ready" ]'; then
    echo "FAILED: the console was not started under a virtual X server:"
    cat "$work/output"
    exit 1
fi
display="$(cat "$work/display")"
server="$(tr -d ' ' < "/tmp/.X${display#:}-lock")"
kill -INT -- "-$group"
# Ended: gone, or a zombie until it is waited for.
ended() { [ ! -e "/proc/$1/stat" ] || [ "$(sed 's/.*) //' "/proc/$1/stat" | cut -c1)" = Z ]; }
within 'ended "$group"' || { echo "FAILED: run.sh did not end after Ctrl+C"; exit 1; }
wait "$group"
status=$?
group=""

failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
[ "$(cat "$work/answer" 2> /dev/null)" = answered ] \
    || fail "the display $display did not answer the console after Ctrl+C: $(cat "$work/answer" 2> /dev/null)"
[ "$status" -eq 130 ] || fail "run.sh ended with $status after Ctrl+C, not 130"
ended "$server" || fail "the virtual X server of $display (process $server) outlived run.sh"
[ -z "$(ls -A "$work/tmp")" ] || fail "run.sh left $(ls -A "$work/tmp") behind"
if [ "$failures" -ne 0 ]; then
    cat "$work/output"
    exit 1
fi
echo "run.sh: Ctrl+C stopped the console on a display that still answered, and the server after it"
