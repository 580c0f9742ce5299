#!/usr/bin/env bash
# PrivateNetwork.sh skips its tests (exit 77) where no network namespace can be made, and says why on the
# first line of its output: each case runs it with a PATH of stand-ins that is missing a tool or whose
# unshare is refused as a system refuses it.
# Usage: PrivateNetworkSkipTest.sh PATH/TO/PrivateNetwork.sh
set -u
script="$1"
. "$(dirname "$0")/OwnFolder.sh"
ownFolder tavlo-private-network-skip
work="$own"
trap 'rm -rf "$work"' EXIT

refused='unshare: unshare failed: Operation not permitted'
# standIn <folder> <name> <output> <status>: a command that prints the output (to stderr for unshare, as it
# does) and ends with the status.
standIn() {
    local to=1
    [ "$2" = unshare ] && to=2
    mkdir -p "$1"
    printf '#!/bin/sh\necho "%s" >&%s\nexit %s\n' "$3" "$to" "$4" > "$1/$2"
    chmod +x "$1/$2"
}

failures=0
# expect <case> <tools: names of the stand-ins, as name=output:status> -- <texts the first line must hold>
expect() {
    local name="$1" bin="$work/$1"
    shift
    mkdir -p "$bin"
    while [ "$1" != -- ]; do
        local tool="${1%%=*}" rest="${1#*=}"
        standIn "$bin" "$tool" "${rest%:*}" "${rest##*:}"
        shift
    done
    shift
    local output status
    output="$(PATH="$bin" /bin/sh "$script" /nonexistent/tavlo_tests 2>&1)"
    status=$?
    local first="${output%%$'\n'*}"
    if [ "$status" -ne 77 ]; then
        echo "FAILED ($name): exit status $status, not 77 (skipped); output: $output"
        failures=$((failures + 1))
        return
    fi
    for text in "Skipped the private-network tests" "$@"; do
        if [[ "$first" != *"$text"* ]]; then
            echo "FAILED ($name): the first line does not say \"$text\": $first"
            failures=$((failures + 1))
        fi
    done
}

expect "no unshare" id=0:0 ip=:0 -- "unshare is not installed" "util-linux"
expect "no ip" id=0:0 unshare=:0 -- "ip is not installed" "iproute2"
expect "refused to root" id=0:0 ip=:0 "unshare=$refused:1" -- "not even root" "$refused"
expect "refused to a user" id=1000:0 ip=:0 "unshare=$refused:1" -- "user namespace" "$refused" "Run them as root"

[ "$failures" -eq 0 ] || exit 1
echo "PrivateNetwork.sh: every skip said why"
