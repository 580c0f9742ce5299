#!/bin/sh
# Runs the tests that need a private network namespace (broadcast, multicast on the loopback interface) in
# one: as root a plain network namespace, as another user one inside a user namespace of their own, where the
# system allows it. Where neither can be made, the tests are skipped (exit 77, CTest's skip code here).
# Usage: PrivateNetwork.sh PATH/TO/tavlo_tests
tests="$1"
if unshare -n true 2> /dev/null; then
    namespace=-n
elif unshare -rn true 2> /dev/null; then
    namespace=-rn
else
    echo "Skipped: neither a network namespace nor a user namespace holding one can be made here."
    exit 77
fi
# Without "src", broadcasts over lo leave from 0.0.0.0, and a poller could not tell its own poll coming back.
exec unshare "$namespace" sh -c \
    'ip link set lo up && ip route add 224.0.0.0/4 dev lo && ip route add 255.255.255.255/32 dev lo src 127.0.0.1 && exec "$0" --gtest_filter="*Netns*"' \
    "$tests"
