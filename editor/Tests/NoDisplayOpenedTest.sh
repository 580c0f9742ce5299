#!/usr/bin/env bash
# Tests and benchmarks that need no display open none, even where DISPLAY names a live X server (and never
# the server at ":0" where DISPLAY is unset): run on a virtual X server of this check's own that logs every
# client's connection, tests that paint views and talk to a web service, and a benchmark that paints views,
# leave no connection in its log, while a window test on the same server does.
# Usage: NoDisplayOpenedTest.sh PATH/TO/tavlo_tests PATH/TO/tavlo_bench
set -u
tests="$1"
bench="$2"

if [ -z "${TAVLO_X_LOG:-}" ]; then
    . "$(dirname "$0")/OwnFolder.sh"
    ownFolder tavlo-no-display-opened
    work="$own"
    trap 'rm -rf "$work"' EXIT
    # xvfb-run -a picks a free display from 170; the server's audit lines go to the log. Everything else that
    # is written (xvfb-run's authority file, the tests' folders) goes into this check's folder too.
    TMPDIR="$work" TAVLO_X_LOG="$work/xvfb.log" xvfb-run -a -n 170 -e "$work/xvfb.log" -s "-audit 4 -screen 0 1024x768x24" \
        bash "$0" "$tests" "$bench"
    exit $?
fi

connections() { grep -c "connected from" "$TAVLO_X_LOG"; }
expectNoConnection() {
    local before
    before="$(connections)"
    if ! "$@"; then
        echo "FAILED: $* failed"
        exit 1
    fi
    if [ "$(connections)" != "$before" ]; then
        echo "FAILED: $* opened the display $DISPLAY"
        cat "$TAVLO_X_LOG"
        exit 1
    fi
}

expectNoConnection "$tests" --gtest_filter='MobileSettingsTest.*:CloudRequest.*:VersionCheck.*:LookAndFeel*'
expectNoConnection "$bench" --benchmark_filter='BM_ControlPageRefreshOnOutput/0' --benchmark_min_time=0.01

# The log does show a test process that opens the display: one that runs a window test. Its result is its
# own entry's business.
before="$(connections)"
"$tests" --gtest_filter='QueuedXEventsWindow.*' > /dev/null
if [ "$(connections)" = "$before" ]; then
    echo "FAILED: a window test's connection did not show in the server's log"
    cat "$TAVLO_X_LOG"
    exit 1
fi
echo "Tests and benchmarks that need no display opened none."
