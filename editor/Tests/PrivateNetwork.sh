#!/bin/sh
# Runs the tests that need a private network namespace (broadcast, multicast on the loopback interface) in
# one: as root a plain network namespace, as another user one inside a user namespace of their own, where the
# system allows it. Where neither can be made, the tests are skipped (exit 77, CTest's skip code here), and
# the first line of the output says why.
# Usage: PrivateNetwork.sh PATH/TO/tavlo_tests
tests="$1"

skip() {
    echo "Skipped the private-network tests (broadcast and multicast): $1"
    exit 77
}

# setting <name below /proc/sys> <value>: whether the system setting exists and has the value.
setting() {
    local value
    { read -r value < "/proc/sys/$1"; } 2> /dev/null && [ "$value" = "$2" ]
}

command -v unshare > /dev/null || skip "unshare is not installed (Debian package util-linux)."
command -v ip > /dev/null || skip "ip is not installed (Debian package iproute2)."

if error="$(unshare -n true 2>&1)"; then
    namespace=-n
elif [ "$(id -u)" -eq 0 ]; then
    skip "this system lets not even root make a network namespace (in a container without CAP_SYS_ADMIN?): ${error:-unshare -n failed}."
elif error="$(unshare -rn true 2>&1)"; then
    namespace=-rn
else
    # What keeps users from making namespaces of their own, where the system says.
    reason=""
    setting kernel/unprivileged_userns_clone 0 \
        && reason=" User namespaces are not allowed for users: kernel.unprivileged_userns_clone is 0."
    setting user/max_user_namespaces 0 \
        && reason="$reason User namespaces are not allowed: user.max_user_namespaces is 0."
    setting kernel/apparmor_restrict_unprivileged_userns 1 \
        && reason="$reason AppArmor keeps users from using them: kernel.apparmor_restrict_unprivileged_userns is 1."
    skip "as a user (not root) they run in a user namespace of their own, which this system refuses: ${error:-unshare -rn failed}.$reason Run them as root, or allow user namespaces."
fi
# Without "src", broadcasts over lo leave from 0.0.0.0, and a poller could not tell its own poll coming back.
exec unshare "$namespace" sh -c \
    'ip link set lo up && ip route add 224.0.0.0/4 dev lo && ip route add 255.255.255.255/32 dev lo src 127.0.0.1 && exec "$0" --gtest_filter="*Netns*"' \
    "$tests"
