#!/usr/bin/env bash
# A save held back by a stalled disk (an ext4 image frozen with fsfreeze stands in for a hung share or a USB
# stick that stopped answering) never takes the window, the stop request or the changes away. Each case has a
# console of its own on a copy of the demo show, changed (Black Out); "backup" below is the folder of the
# auto-saved copies:
#   new:       Save, then New, on the frozen disk. The "Saving ..." box comes up; a stop request keeps the
#              changes in the copy on the healthy backup disk at once and the console ends with status 0,
#              saying that the save was still being written; there is never a second box.
#   exit-stop: the same with Exit > Yes in place of Save and New.
#   stay:      the show and the backup on the frozen disk. Save, then New, then a stop request: the one box
#              says what a further request costs; the operator stops waiting, which answers both waits: the
#              console and its show stay, and the next stop request is handled as the first was.
#   further:   the show and the backup on the frozen disk. Exit > Yes, a stop request, and once the box shows
#              a further request: the console ends at once with status 1, saying the changes were lost.
#   exit:      Exit > Yes. The box comes up; Stop Waiting (Escape) keeps the console and its show; the save
#              ends once the disk answers, and a stop request then ends the console with status 0.
#   hand-over: Save, then a second start hands over another show. The box comes up; Stop Waiting keeps the
#              show that was open.
#   backup:    only the backup on the frozen disk. A stop request's copy stalls; the operator stops waiting;
#              Save writes the show and an Export writes its file while the copy is still held back; changed
#              again, a stop request and a further one once its box shows end the console at once, status 1.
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
within () { within_seconds 60 "$@"; }
within_seconds () { local end=$(( SECONDS + $1 )); until "${@:2}"; do [ $SECONDS -lt $end ] || return 1; sleep 0.1; done; }
# Only mapped windows: a window found before it is mapped cannot take the focus, and a wait for it would hang.
windows_of () { timeout 60 xdotool search --all --onlyvisible --pid "$pid" --name "^$1\$" 2> /dev/null || true; }
window_of () { windows_of "$1" | head -1; }
boxes () { windows_of "Saving ..." | wc -l; }
has_window () { [ -n "$(window_of "$1")" ]; }
no_window () { [ -z "$(window_of "$1")" ]; }
keys () {
    local w; w="$(window_of "$1")"
    [ -n "$w" ] && timeout 60 xdotool windowfocus --sync "$w" key "${@:2}" || fail "could not press ${*:2} in \"$1\""
}
# Bit 15 of SigCgt: the console's own SIGTERM handler is installed.
takes_sigterm () { [ $(( 0x$(awk '/^SigCgt/ { print $2 }' "/proc/$pid/status") >> 14 & 1 )) = 1 ]; }
# A process whose writer is held by the frozen disk cannot be reaped before the thaw: its leader is a zombie.
ended () { ! kill -0 "$pid" 2> /dev/null || [ "$(awk '{ print $3 }' "/proc/$pid/stat" 2> /dev/null)" = Z ]; }
written () { ! cmp -s "$show" "$scratch/cases/$case.original"; }
said () { grep -qF -- "$1" "$home/console.log"; }
# Until the console ends, there is never more than one "Saving ..." box.
ends_with_one_box () {
    local end=$(( SECONDS + 60 ))
    until ended; do
        [ "$(boxes)" -le 1 ] || fail "a second \"Saving ...\" box was opened"
        [ $SECONDS -lt $end ] || fail "the console did not end"
        sleep 0.1
    done
}
box_height () {
    local w; w="$(window_of "Saving ...")"
    [ -z "$w" ] || timeout 60 xdotool getwindowgeometry --shell "$w" 2> /dev/null | awk -F= '/^HEIGHT/ { print $2 }' || true
}
# A stop request while a box is up: once its own wait shows, the one box says what it waits for now (and
# what a further request costs), which makes it taller.
stop_request_in_the_box () {
    local before; before="$(box_height)"
    [ -n "$before" ] || fail "no \"Saving ...\" box"
    takes_sigterm || fail "the console's handler is not installed"
    kill -TERM "$pid"
    redescribed () {
        [ "$(boxes)" -le 1 ] || fail "a second \"Saving ...\" box was opened"
        local now; now="$(box_height)"
        [ -n "$now" ] && [ "$now" != "$before" ]
    }
    within redescribed || fail "the box did not come to say what the stop request waits for"
}

# start [show-folder] [backup-folder]: the show on the frozen disk unless another folder is given; the
# backup folder beside the settings unless one on the frozen disk is given (then a link leads there).
start () {
    home="$scratch/h-$case"
    local folder="${1:-$scratch/disk/$case}"
    show="$folder/demo.dmx"
    mkdir -p "$home/.config/TavloDMX" "$folder"
    if [ -n "${2:-}" ]; then mkdir -p "$2" && ln -s "$2" "$home/.config/TavloDMX/backup"; fi
    cp -r "$demo/." "$folder/"
    cp "$show" "$scratch/cases/$case.original"
    sync
    HOME="$home" XDG_CONFIG_HOME="$home/.config" PATH="${console_path:-$PATH}" "$app" "$show" > "$home/console.log" 2>&1 &
    pid=$!
    consoles+=("$pid")
    within has_window "demo - TavloDMX" || fail "no console window"
    # Black Out: a change of the show.
    keys "demo - TavloDMX" ctrl+b
}

# The console's exit status in `status`, once it has ended (after a thaw, when its writer was held).
reap () {
    local left=() p
    status=0
    wait "$pid" || status=$?
    # Waited for: its number may be given to another process, which the cleanup must not stop.
    for p in "${consoles[@]}"; do [ "$p" = "$pid" ] || left+=("$p"); done
    consoles=("${left[@]}")
}

# The console ends, after a stop request when one is given.
finish () {
    [ "${1:-}" = stop ] && kill -TERM "$pid"
    within ended || fail "the console did not end"
    reap
    [ "$status" = 0 ] || fail "exit status $status"
    written || fail "the show was not written once the disk answered"
    echo "ok: $case"
}

# A stop request while the box waits for the show's save: the copy goes to the healthy backup at once, the
# console ends by itself, and says that the save was still being written.
stop_during_the_box () {
    takes_sigterm || fail "the console's handler is not installed"
    kill -TERM "$pid"
    ends_with_one_box
    local copy
    copy="$(find "$home/.config/TavloDMX/backup" -name '*.dmx' | head -1)"
    [ -n "$copy" ] || fail "no auto-saved copy"
    # Offered unless the save of the show's file, which holds the same changes, lands before the end.
    said "TavloDMX: The changes of \"$show\" were kept in the auto-saved copy \"$copy\"; it is offered when the show is next opened" \
        || fail "the kept line is missing"
    said "TavloDMX: The save of \"$show\" was still being written" || fail "nothing says the save was still being written"
    grep -qF "\"autoSavedFrom\": \"$show\"" "$copy" || fail "the copy was not made for the show's file"
    thaw
    reap
    [ "$status" = 0 ] || fail "exit status $status"
    echo "ok: $case"
}

# Once the stop request's wait shows, a further request ends the console at once and says what is lost.
further_request_ends_at_once () {
    kill -TERM "$pid"
    ends_with_one_box
    said "TavloDMX: The changes of \"$show\" were lost: a further stop request ended TavloDMX while the auto-saved copy" \
        || fail "nothing says the changes were lost"
    thaw
    reap
    [ "$status" = 1 ] || fail "exit status $status"
    echo "ok: $case"
}

case=new
start
fsfreeze --freeze "$scratch/disk"
keys "demo - TavloDMX" ctrl+s
keys "demo - TavloDMX" ctrl+n
within has_window "Saving ..." || fail "no \"Saving ...\" box while New waits for the save"
stop_during_the_box

case=exit-stop
start
fsfreeze --freeze "$scratch/disk"
keys "demo - TavloDMX" alt+F4
within has_window "Tavlo DMX" || fail "Exit did not ask to save"
keys "Tavlo DMX" Return
within has_window "Saving ..." || fail "no \"Saving ...\" box while Exit waits for the save"
stop_during_the_box

case=stay
start "" "$scratch/disk/$case-backup"
fsfreeze --freeze "$scratch/disk"
keys "demo - TavloDMX" ctrl+s
keys "demo - TavloDMX" ctrl+n
within has_window "Saving ..." || fail "no \"Saving ...\" box while New waits for the save"
stop_request_in_the_box
keys "Saving ..." Escape
within no_window "Saving ..." || fail "Stop Waiting did not close the box"
has_window "demo - TavloDMX" && ! ended || fail "Stop Waiting did not keep the console and its show"
takes_sigterm || fail "the stop handler is not installed"
thaw
within written || fail "the save did not end once the disk answered"
finish stop

case=further
start "" "$scratch/disk/$case-backup"
fsfreeze --freeze "$scratch/disk"
keys "demo - TavloDMX" alt+F4
within has_window "Tavlo DMX" || fail "Exit did not ask to save"
keys "Tavlo DMX" Return
within has_window "Saving ..." || fail "no \"Saving ...\" box while Exit waits for the save"
stop_request_in_the_box
further_request_ends_at_once

case=backup
mkdir -p "$scratch/shows/$case" "$scratch/desktop"
# The desktop's file dialog (zenity, which JUCE's chooser runs where it is installed) answers the Export with a
# new name in the show's folder: nothing is typed into a dialog whose list, filled on a thread, may take it back.
printf '#!/bin/sh\nprintf "%%s\\n" "%s"\n' "$scratch/shows/$case/exported.dmx" > "$scratch/desktop/zenity"
chmod +x "$scratch/desktop/zenity"
console_path="$scratch/desktop:$PATH" start "$scratch/shows/$case" "$scratch/disk/$case-backup"
fsfreeze --freeze "$scratch/disk"
kill -TERM "$pid"
within has_window "Saving ..." || fail "no \"Saving ...\" box while the stop request's copy waits"
keys "Saving ..." Escape
within no_window "Saving ..." || fail "Stop Waiting did not close the box"
keys "demo - TavloDMX" ctrl+s
within written || fail "Save did not write the show while the copy was held back"
no_window "Saving ..." || fail "Save waited for the copy"
keys "demo - TavloDMX" ctrl+alt+s
show="$scratch/shows/$case/exported.dmx"
exported () { [ -s "$show" ]; }
within exported || fail "the Export was not written while the copy was held back"
# An Export is a save as: the show is the exported file from now on.
keys "exported - TavloDMX" ctrl+b
kill -TERM "$pid"
within has_window "Saving ..." || fail "no \"Saving ...\" box while the second stop request's copy waits"
further_request_ends_at_once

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
echo "A stalled disk kept the window, the stop request and the changes."
