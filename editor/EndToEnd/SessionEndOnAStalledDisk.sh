#!/usr/bin/env bash
# The rows of the session-end table that stall a disk (SessionEndOnAStalledDiskTest.cpp): they mount ext4
# images through loop devices and freeze them, so they need root and run in a mount namespace of their own,
# where nobody else sees the mounts. Skipped with the reason where that cannot be had.
# Usage, under an X server of its own (DISPLAY): SessionEndOnAStalledDisk.sh PATH/TO/tavlo_e2e_tests [ROWS]
# ROWS: a gtest filter of row names (default: every row), e.g. '*SavingBox*'.
set -u
skip () { echo "Skipped: $*"; exit 77; }

[ "$(id -u)" = 0 ] || skip "a loop mount and fsfreeze need root."
for tool in losetup truncate mkfs.ext4 mount umount fsfreeze unshare xdotool; do
    command -v "$tool" > /dev/null || skip "$tool is not installed."
done
[ -n "${DISPLAY:-}" ] || skip "no X display of the test's own (run it through CTest)."
losetup -f > /dev/null 2>&1 || skip "no free loop device."
unshare -m true 2> /dev/null || skip "no private mount namespace can be made here."

# A container may grant root yet no loop mount or freezing: tried once before the rows rely on it.
probe="$(mktemp -d "${TMPDIR:-/tmp}/stall-probe.XXXXXX")"
why="$(unshare -m sh -c '
    truncate -s 64M "$1/disk.img" && mkdir "$1/disk" || { echo "no image could be made"; exit; }
    mkfs.ext4 -q -F "$1/disk.img" > /dev/null 2>&1 || { echo "no ext4 file system could be made on an image"; exit; }
    mount -o loop "$1/disk.img" "$1/disk" 2> /dev/null || { echo "the image could not be loop-mounted here"; exit; }
    { fsfreeze --freeze "$1/disk" && fsfreeze --unfreeze "$1/disk"; } 2> /dev/null || echo "the image cannot be frozen here"
    umount "$1/disk"' probe "$probe")"
rm -rf "$probe"
[ -z "$why" ] || skip "$why."

exec unshare -m "$1" --gtest_filter="Rows/SessionEndOnAStalledDisk.*/${2:-*}"
