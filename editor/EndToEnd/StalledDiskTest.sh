#!/usr/bin/env bash
# A save held back by a stalled disk (an ext4 image frozen with fsfreeze stands in for a hung share or a USB
# stick that stopped answering) never takes the window or the stop request away. Three cases, each with a
# console of its own on a copy of the demo show on the frozen disk:
#   new:       Save, then New. The "Saving ..." box comes up; a stop request is taken at once (the console's
#              handler runs and lets go of SIGTERM); once the disk answers the console ends with status 0.
#   stay:      Save, then New, then a stop request, and the operator stops waiting in both boxes (the
#              quit's and New's): the console and its show stay, and the next stop request is handled as
#              the first was (the handler is installed again), ending the console with status 0.
#   exit:      Exit > Yes. The box comes up; Stop Waiting (Escape) keeps the console and its show; the save
#              ends once the disk answers, and a stop request then ends the console with status 0.
#   hand-over: Save, then a second start hands over another show. The box comes up; Stop Waiting keeps the
#              show that was open.
# Needs root (loop mount, fsfreeze) and runs in private mount and network namespaces; skipped otherwise.
# Usage, under an X server of its own (DISPLAY): StalledDiskTest.sh PATH/TO/TavloDMX DEMO_FOLDER
set -euo pipefail
skip () { echo "Skipped: $*"; exit 77; }

if [ "${STALLED_DISK_INSIDE:-}" != 1 ]; then
    [ "$(id -u)" = 0 ] || skip "a loop mount and fsfreeze need root."
    for tool in losetup mkfs.ext4 fsfreeze unshare xdotool ip; do
        command -v "$tool" > /dev/null || skip "$tool is not installed."
    done
    [ -n "${DISPLAY:-}" ] || skip "no X display of the test's own (run it through CTest)."
    losetup -f > /dev/null 2>&1 || skip "no free loop device."
    unshare -mn true 2> /dev/null || skip "no private mount and network namespace can be made here."
    STALLED_DISK_INSIDE=1 exec unshare -mn bash "$0" "$@"
fi

app="$(realpath "$1")"
demo="$(realpath "$2")"
# A folder of this run's own, removed at the end. Short: the console's hand-over socket lies in each home
# folder below it, and a socket's path has at most 107 bytes.
. "$(dirname "$0")/../Tests/OwnFolder.sh"
ownFolder stall
scratch="$own"
ip link set lo up
mkdir -p "$scratch/disk" "$scratch/cases"

consoles=()
thaw () { fsfreeze --unfreeze "$scratch/disk" 2> /dev/null || true; }
cleanup () {
    thaw
    for p in "${consoles[@]}"; do kill -KILL "$p" 2> /dev/null || true; done
    for p in "${consoles[@]}"; do wait "$p" 2> /dev/null || true; done
    umount "$scratch/disk" 2> /dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

# A container may grant root yet no loop device or freezing: the case cannot be staged there.
truncate -s 64M "$scratch/disk.img"
mkfs.ext4 -q -F "$scratch/disk.img" > /dev/null 2>&1 || skip "no ext4 file system could be made on an image."
mount -o loop "$scratch/disk.img" "$scratch/disk" 2> /dev/null || skip "the image could not be loop-mounted here."
{ fsfreeze --freeze "$scratch/disk" && fsfreeze --unfreeze "$scratch/disk"; } 2> /dev/null \
    || skip "the image's file system cannot be frozen here."

fail () { echo "FAILED ($case): $*"; [ -n "${home:-}" ] && [ -f "$home/console.log" ] && sed 's/^/  console: /' "$home/console.log"; exit 1; }
# Polls a condition until a deadline only a hang reaches.
within () { local end=$(( SECONDS + 60 )); until "$@"; do [ $SECONDS -lt $end ] || return 1; sleep 0.1; done; }
# Only mapped windows: a window found before it is mapped cannot take the focus, and a wait for it would hang.
windows_of () { timeout 60 xdotool search --all --onlyvisible --pid "$pid" --name "^$1\$" 2> /dev/null || true; }
window_of () { windows_of "$1" | head -1; }
two_boxes () { [ "$(windows_of "Saving ..." | wc -l)" = 2 ]; }
# Escape in each box: one that another box blocks ignores it until that one has gone.
stop_waiting_everywhere () {
    local w
    for w in $(windows_of "Saving ..."); do timeout 60 xdotool windowfocus --sync "$w" key Escape 2> /dev/null || true; done
    no_window "Saving ..."
}
has_window () { [ -n "$(window_of "$1")" ]; }
no_window () { [ -z "$(window_of "$1")" ]; }
keys () {
    local w; w="$(window_of "$1")"
    [ -n "$w" ] && timeout 60 xdotool windowfocus --sync "$w" key "${@:2}" || fail "could not press ${*:2} in \"$1\""
}
# Bit 15 of SigCgt: the console's own SIGTERM handler is installed.
takes_sigterm () { [ $(( 0x$(awk '/^SigCgt/ { print $2 }' "/proc/$pid/status") >> 14 & 1 )) = 1 ]; }
lets_go_of_sigterm () { ! takes_sigterm; }
ended () { ! kill -0 "$pid" 2> /dev/null || [ "$(awk '{ print $3 }' "/proc/$pid/stat" 2> /dev/null)" = Z ]; }
written () { ! cmp -s "$show" "$scratch/cases/$case.original"; }

start () {
    home="$scratch/h-$case"
    show="$scratch/disk/$case/demo.dmx"
    mkdir -p "$home" "$scratch/disk/$case"
    cp -r "$demo/." "$scratch/disk/$case/"
    cp "$show" "$scratch/cases/$case.original"
    sync
    HOME="$home" XDG_CONFIG_HOME="$home/.config" "$app" "$show" > "$home/console.log" 2>&1 &
    pid=$!
    consoles+=("$pid")
    within has_window "demo - TavloDMX" || fail "no console window"
    # Black Out: a change of the show.
    keys "demo - TavloDMX" ctrl+b
}

# The console ends, after a stop request when one is given.
finish () {
    [ "${1:-}" = stop ] && kill -TERM "$pid"
    within ended || fail "the console did not end"
    local status=0 left=() p
    wait "$pid" || status=$?
    # Waited for: its number may be given to another process, which the cleanup must not stop.
    for p in "${consoles[@]}"; do [ "$p" = "$pid" ] || left+=("$p"); done
    consoles=("${left[@]}")
    [ "$status" = 0 ] || fail "exit status $status"
    written || fail "the show was not written once the disk answered"
    echo "ok: $case"
}

case=new
start
fsfreeze --freeze "$scratch/disk"
keys "demo - TavloDMX" ctrl+s
keys "demo - TavloDMX" ctrl+n
within has_window "Saving ..." || fail "no \"Saving ...\" box while New waits for the save"
takes_sigterm || fail "the console's handler is not installed"
kill -TERM "$pid"
within lets_go_of_sigterm || fail "the stop request was not taken while the save waits"
ended && fail "ended while the disk still holds the save"
thaw
finish

case=stay
start
fsfreeze --freeze "$scratch/disk"
keys "demo - TavloDMX" ctrl+s
keys "demo - TavloDMX" ctrl+n
within has_window "Saving ..." || fail "no \"Saving ...\" box while New waits for the save"
kill -TERM "$pid"
within lets_go_of_sigterm || fail "the stop request was not taken while the save waits"
within two_boxes || fail "no box while the stop request waits for the save"
within stop_waiting_everywhere || fail "Stop Waiting did not close the boxes"
has_window "demo - TavloDMX" && ! ended || fail "Stop Waiting did not keep the console and its show"
takes_sigterm || fail "the stop handler was not installed again after the quit was left"
thaw
within written || fail "the save did not end once the disk answered"
finish stop

case=exit
start
fsfreeze --freeze "$scratch/disk"
keys "demo - TavloDMX" alt+F4
within has_window "Tavlo DMX" || fail "Exit did not ask to save"
keys "Tavlo DMX" Return
within has_window "Saving ..." || fail "no \"Saving ...\" box while Exit waits for the save"
keys "Saving ..." Escape
within no_window "Saving ..." || fail "Stop Waiting did not close the box"
has_window "demo - TavloDMX" && ! ended || fail "Stop Waiting did not keep the console and its show"
thaw
within written || fail "the save did not end once the disk answered"
finish stop

case=hand-over
start
other="$scratch/cases/other.dmx"
cp "$demo/demo.dmx" "$other"
fsfreeze --freeze "$scratch/disk"
keys "demo - TavloDMX" ctrl+s
HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 60 "$app" "$other" > "$home/second.log" 2>&1 || fail "the second start failed: $(cat "$home/second.log")"
within has_window "Saving ..." || fail "no \"Saving ...\" box while the handed-over show waits for the save"
keys "Saving ..." Escape
within no_window "Saving ..." || fail "Stop Waiting did not close the box"
has_window "demo - TavloDMX" || fail "Stop Waiting did not keep the show that was open"
has_window "other - TavloDMX" && fail "the handed-over show was opened"
thaw
within written || fail "the save did not end once the disk answered"
finish stop
echo "A stalled save kept the window, the stop request and the show."
