#!/usr/bin/env bash
# The test scripts write only inside a folder of their own, also where TMPDIR names no folder: they then say
# that they cannot make one and fail, writing nothing anywhere (once, a TMPDIR that did not exist left /stderr
# and /.config/TavloDMX at the top of the file system). Each case runs a script as root, chrooted into an
# overlay of the root file system whose upper layer takes every file made, changed or removed anywhere on it;
# after the run that layer must hold nothing new, and the TMPDIR given must be empty again.
# Needs root (a mount namespace and an overlay); skipped otherwise.
# Usage: OwnFolderTest.sh <NoDisplayTest.sh> <TavloDMX> <NoDisplayOpenedTest.sh> <PrivateNetworkSkipTest.sh>
#                         <PrivateNetwork.sh> <TemporaryFoldersTest.sh>
set -u
skip() { echo "Skipped the check that the test scripts write only in a folder of their own: $*"; exit 77; }

if [ "${1:-}" != --inside ]; then
    [ "$(id -u)" = 0 ] || skip "it needs root (a mount namespace and an overlay of the root file system)."
    for path in "$@"; do
        [ "$(stat -c %d "$path")" = "$(stat -c %d /)" ] || skip "$path lies on another file system than /, which the overlay does not show."
    done
    . "$(dirname "$0")/OwnFolder.sh"
    ownFolder tavlo-own-folder
    trap 'rm -rf "$own"' EXIT
    unshare -m --propagation private true 2> /dev/null || skip "no mount namespace can be made here."
    unshare -m --propagation private bash "$0" --inside "$own" "$@"
    exit $?
fi

layer="$2"
shift 2
noDisplay="$1" app="$2" noDisplayOpened="$3" skipTest="$4" privateNetwork="$5" temporaryFolders="$6"
mount -t tmpfs tavlo-own-folder "$layer" || skip "no tmpfs can be mounted here."
mkdir "$layer/upper" "$layer/work" "$layer/root"
error="$(mount -t overlay overlay -o "lowerdir=/,upperdir=$layer/upper,workdir=$layer/work" "$layer/root" 2>&1)" \
    || skip "no overlay of the root file system can be mounted here: $error"
for system in dev proc sys; do mount --rbind "/$system" "$layer/root/$system"; done
# The TMPDIR of the runs that have one: a folder of the check's own, at a name that exists on the root.
mount -t tmpfs tavlo-own-tmp "$layer/root/mnt"

failures=0
# expect <case> <TMPDIR> <status: 0, or "failed" for any but 0 and 77> <text of the first line, or ""> -- <command...>
expect() {
    local name="$1" tmpdir="$2" want="$3" first="$4"
    shift 5
    local status
    chroot "$layer/root" /usr/bin/env -i PATH=/usr/bin:/bin TMPDIR="$tmpdir" "$@" > "$layer/output" 2>&1
    status=$?
    if { [ "$want" = 0 ] && [ "$status" != 0 ]; } || { [ "$want" = failed ] && { [ "$status" = 0 ] || [ "$status" = 77 ]; }; }; then
        echo "FAILED ($name): exit status $status, expected $want; output:"
        tail -20 "$layer/output"
        failures=$((failures + 1))
    fi
    if [ -n "$first" ] && [[ "$(head -1 "$layer/output")" != *"$first"* ]]; then
        echo "FAILED ($name): the first line does not say \"$first\": $(head -1 "$layer/output")"
        failures=$((failures + 1))
    fi
    # Folders of the root that were only copied up (something made in them and removed again) are no trace.
    local left="" path
    while IFS= read -r -d '' path; do
        local onRoot="${path#"$layer/upper"}"
        [ -d "$path" ] && [ ! -L "$path" ] && [ -d "$onRoot" ] && [ ! -L "$onRoot" ] && continue
        left="$left $onRoot"
    done < <(find "$layer/upper" -mindepth 1 -print0)
    [ -n "$(ls -A "$layer/root/mnt")" ] && left="$left $(cd "$layer/root/mnt" && ls -A | sed 's|^|/mnt/|' | tr '\n' ' ')"
    if [ -n "$left" ]; then
        echo "FAILED ($name): written outside its own folder or left behind:$left"
        failures=$((failures + 1))
        rm -rf "${layer:?}/upper/"* "$layer/root/mnt/"*
    fi
}

missing=/tavlo-no-such-folder/tmp
cannot="no folder of this test's own could be made in $missing"
expect "NoDisplayTest.sh, TMPDIR missing" "$missing" failed "$cannot" -- bash "$noDisplay" "$app"
expect "NoDisplayTest.sh" /mnt 0 "" -- bash "$noDisplay" "$app"
expect "NoDisplayOpenedTest.sh, TMPDIR missing" "$missing" failed "$cannot" -- bash "$noDisplayOpened" /nonexistent /nonexistent
expect "PrivateNetworkSkipTest.sh, TMPDIR missing" "$missing" failed "$cannot" -- bash "$skipTest" "$privateNetwork"
expect "PrivateNetworkSkipTest.sh" /mnt 0 "" -- bash "$skipTest" "$privateNetwork"
expect "TemporaryFoldersTest.sh, TMPDIR missing" "$missing" failed "$cannot" -- bash "$temporaryFolders" /nonexistent

[ "$failures" -eq 0 ] || exit 1
echo "The test scripts wrote only in folders of their own, and said so where they could make none."
