#!/usr/bin/env bash
# The suite leaves nothing behind and writes where TMPDIR says (or TAVLO_TEST_TMP, where CTest sets it): a
# sample of every kind of program it runs (unit tests, a window test, a fuzz replay, a benchmark, end-to-end
# tests, the screenshot tool) runs with TMPDIR and TAVLO_TEST_TMP naming empty folders of this check's own,
# which must be empty again afterwards. Where a private mount namespace can be made (as root, or in a user
# namespace), the sample runs in one whose /tmp is a third empty folder, so that a file written to /tmp by
# name shows too, apart from what the other programs of the machine write there; elsewhere /tmp is only
# searched for new names with "tavlo" in them.
# Usage: TemporaryFoldersTest.sh <tavlo_tests> <tavlo_bench> <a fuzz replay> <its corpus> <tavlo_e2e_tests> <tavlo_screenshots>
set -u

if [ "${1:-}" != --sample ]; then
    . "$(dirname "$0")/OwnFolder.sh"
    ownFolder tavlo-lo
    work="$own"
    trap 'rm -rf "$work"' EXIT
    # The private /tmp needs a network namespace too: X servers are also reached by names that belong to
    # the network namespace, and those of other users' servers would clash with this one's.
    # A private /tmp would hide a checkout or a build that lies in /tmp, and the shared one fills with other
    # tests' folders meanwhile: only TMPDIR and TAVLO_TEST_TMP are checked then.
    for path in "$0" "$@"; do
        case "$(realpath -m "$path")" in
            /tmp | /tmp/*) bash "$0" --sample "$work" unchecked "$@"; exit $? ;;
        esac
    done
    for namespace in -mn -rmn; do
        if unshare "$namespace" true 2> /dev/null; then
            unshare "$namespace" --propagation private bash -c \
                'ip link set lo up && mount --bind "$0" /tmp && exec bash "$1" --sample /tmp private "${@:2}"' \
                "$work" "$0" "$@"
            exit $?
        fi
    done
    bash "$0" --sample "$work" shared "$@"
    exit $?
fi

top="$2"
slashTmp="$3"
shift 3
tests="$1" bench="$2" replay="$3" corpus="$4" e2e="$5" screenshots="$6"
# Short names: the sockets that tests make three folders below TMPDIR must fit in a socket's path.
temporary="$top/t"
ctestFolder="$top/c"
pictures="$top/p"
mkdir "$temporary" "$ctestFolder" "$pictures"
[ "$slashTmp" = shared ] && before="$(ls -A /tmp)"

failures=0
# sample <what> <command...>: the command runs with TMPDIR on the empty folder and without TAVLO_TEST_TMP.
sample() {
    local what="$1"
    shift
    if ! (unset TAVLO_TEST_TMP && export TMPDIR="$temporary" && "$@") > "$top/output" 2>&1; then
        echo "FAILED: $what did not pass:"
        tail -40 "$top/output"
        failures=$((failures + 1))
    fi
    rm -f "$top/output"
}
# As CTest's entries run them; without -noreset the server resets when its last client leaves, and a test
# that connects a moment later finds none.
onDisplay() { xvfb-run -a -n 180 -s "-screen 0 1920x1080x24 -noreset" "$@"; }

sample "unit tests" "$tests" --gtest_filter='SingleInstanceTest.*:JSONText.FilesAreReadWithTheirReason:ProjectSaver.*'
sample "unit tests as CTest runs them" env TAVLO_TEST_TMP="$ctestFolder" "$tests" \
    --gtest_filter='SingleInstanceTest.*:Settings.*:TerminationSignal.*:DispatchLoopDeathTest.*'
sample "a window test" onDisplay "$tests" --gtest_filter='MainWindowWindowTest.IsNamedAfterTheShowAndSizedFromItsWindowState'
sample "a fuzz replay" "$replay" "$corpus"
sample "a benchmark" "$bench" --benchmark_filter='BM_SequencePlayheadStepWith2000Events' --benchmark_min_time=0.01
sample "end-to-end tests" onDisplay "$e2e" --gtest_filter='StartAndClose.*:SecondStart.*'
# The screenshot tool unloads the display libraries JUCE loaded before a sanitizer build's leak check runs,
# which then takes what those libraries kept for leaks of the tool's: this check is about files.
noLeakCheck="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
sample "the screenshot tool" env ASAN_OPTIONS="$noLeakCheck" \
    xvfb-run -a -n 180 -s "-screen 0 1920x1080x24 -noreset" "$screenshots" "$pictures" 'main-window-workspace-1'
sample "the screenshot tool" env ASAN_OPTIONS="$noLeakCheck" \
    xvfb-run -a -n 180 -s "-screen 0 1920x1080x24 -noreset" "$screenshots" "$pictures" 'auto-saved-copy-offer'

for folder in "$temporary" "$ctestFolder"; do
    left="$(find "$folder" -mindepth 1 -maxdepth 3)"
    if [ -n "$left" ]; then
        echo "FAILED: left in $folder:"
        echo "$left"
        failures=$((failures + 1))
    fi
done

# The X server's own folder of sockets is the only thing that may appear in /tmp. A server's lock file goes
# when the server has ended, a moment after its xvfb-run.
if [ "$slashTmp" = private ]; then
    for _ in $(seq 1 600); do
        compgen -G "/tmp/.X*-lock" > /dev/null || break
        sleep 0.1
    done
    left="$(ls -A /tmp | grep -vx -e t -e c -e p -e .X11-unix)"
elif [ "$slashTmp" = shared ]; then
    left="$(comm -13 <(echo "$before" | sort) <(ls -A /tmp | sort) | grep tavlo)"
else
    left=""
fi
if [ -n "$left" ]; then
    echo "FAILED: left in /tmp:"
    echo "$left"
    failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] || exit 1
if [ "$slashTmp" = unchecked ]; then
    echo "Nothing was left behind in TMPDIR or TAVLO_TEST_TMP (/tmp was not checked: the build lies in it)."
else
    echo "Nothing was left behind, in TMPDIR, TAVLO_TEST_TMP or /tmp ($slashTmp)."
fi
