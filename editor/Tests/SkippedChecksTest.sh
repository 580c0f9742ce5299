#!/usr/bin/env bash
# tools/skipped-checks.sh lists every check a CTest run skipped, once, with its reason, and nothing that ran:
# a CTest project of this test's own runs entries that print as GoogleTest and the test scripts do, and the
# list made from its log and JUnit report is compared with the one expected.
# Usage: SkippedChecksTest.sh <tools/skipped-checks.sh>
set -euo pipefail
lister="$1"
. "$(dirname "$0")/OwnFolder.sh"
ownFolder tavlo-skips
work="$own"
trap 'rm -rf "$work"' EXIT
mkdir "$work/project" "$work/out"

# entry <name> <exit status> <output>: an entry that prints the output and ends with the status; 77 is its
# skip status, and an entry named after one check is skipped by GoogleTest's line too, as CTest's entries of
# the unit tests are.
entries=""
entry() {
    printf '%s' "$3" > "$work/project/$1.txt"
    entries+="add_test(NAME \"$1\" COMMAND sh -c \"cat '$work/project/$1.txt'; exit $2\")
set_tests_properties(\"$1\" PROPERTIES SKIP_RETURN_CODE 77)
"
    case "$1" in
        Alone.*) entries+="set_tests_properties(\"$1\" PROPERTIES SKIP_REGULAR_EXPRESSION \"\\\\[  SKIPPED \\\\]\")
" ;;
    esac
}

run() { printf '[ RUN      ] %s\n' "$1"; }
ok() { printf '[       OK ] %s (1 ms)\n' "$1"; }
skipped() { printf '[  SKIPPED ] %s (2 ms)\n' "$1"; }
failed() { printf '[  FAILED  ] %s (3 ms)\n' "$1"; }

entry "Alone.SkipsWithAReason" 0 "$(run Alone.SkipsWithAReason; printf 'x.cpp:12: Skipped\nruns as root only\n'; skipped Alone.SkipsWithAReason
    printf '[  SKIPPED ] 1 test, listed below:\n[  SKIPPED ] Alone.SkipsWithAReason\n')"
entry "Alone.SkipsWithALongReason" 0 "$(run Alone.SkipsWithALongReason
    printf 'said before the skip\nx.cpp:20: Skipped\nRows that need root, skipped: a; b\n\nthe second line\n'; skipped Alone.SkipsWithALongReason)"
entry "Alone.SkipsInARowOfATable" 0 "$(run Alone.SkipsInARowOfATable
    printf 'x.cpp:35: Skipped\nas another user: no\nGoogle Test trace:\nx.cpp:33: a row\n'; skipped Alone.SkipsInARowOfATable)"
entry "Alone.SkipsWithoutAReason" 0 "$(run Alone.SkipsWithoutAReason; printf 'x.cpp:30: Skipped\n\n'; skipped Alone.SkipsWithoutAReason)"
entry "Alone.SkipsWithTheSameReasonAsAnother" 0 "$(run Alone.SkipsWithTheSameReasonAsAnother
    printf 'x.cpp:40: Skipped\nruns as root only\n'; skipped Alone.SkipsWithTheSameReasonAsAnother)"
entry "many checks in one entry" 1 "$(run Many.Skips; printf 'y.cpp:1: Skipped\nxdotool is not installed\n'; skipped Many.Skips
    run Many.Passes; printf 'nothing Skipped: a word in a line is no skip, nor an indented one\n  Skipped "a row": no\n'; ok Many.Passes
    run Many.SkipsARow; printf 'Skipped "a row": it cannot be set up here\nSkipped "a row": it cannot be set up here\n'; ok Many.SkipsARow
    run Many.Fails; printf 'y.cpp:9: Failure\n'; failed Many.Fails
    run Many.SkipsToo; printf 'y.cpp:2: Skipped\nno second adapter\n'; skipped Many.SkipsToo)"
entry "a script that skips" 77 "Skipped the private-network tests (broadcast and multicast): no namespace here"$'\n'
entry "a script that skips without saying so" 77 $'one line\nthe last line\n\n'
entry "a script that skips, its output cut" 77 "Skipped: a stalled disk cannot be made here"
entry "a script that passes" 0 $'checked\n'
entry "a script that fails" 1 $'FAILED: this and that\n'

printf 'cmake_minimum_required(VERSION 3.22)\nproject(skips NONE)\nenable_testing()\n%s' "$entries" > "$work/project/CMakeLists.txt"
cmake -S "$work/project" -B "$work/build" > "$work/out/cmake" 2>&1 || { cat "$work/out/cmake"; exit 1; }
(cd "$work/build" && ctest -j4 --output-junit "$work/build/report.xml" > "$work/out/ctest" 2>&1) || true
bash "$lister" "$work/build/Testing/Temporary/LastTest.log" "$work/build/report.xml" > "$work/out/listed"

expected="Skipped checks, each with its reason:
  Alone.SkipsWithAReason: runs as root only
  Alone.SkipsWithALongReason: Rows that need root, skipped: a; b the second line
  Alone.SkipsInARowOfATable: as another user: no
  Alone.SkipsWithoutAReason: (no reason given)
  Alone.SkipsWithTheSameReasonAsAnother: runs as root only
  Many.Skips: xdotool is not installed
  Many.SkipsARow: Skipped \"a row\": it cannot be set up here
  Many.SkipsToo: no second adapter
  a script that skips: Skipped the private-network tests (broadcast and multicast): no namespace here
  a script that skips without saying so: the last line
  a script that skips, its output cut: Skipped: a stalled disk cannot be made here"
# The entries run side by side: the log holds them in the order they ended.
listed="$(head -1 "$work/out/listed"; tail -n +2 "$work/out/listed" | LC_ALL=C sort)"
expected="$(echo "$expected" | head -1; echo "$expected" | tail -n +2 | LC_ALL=C sort)"
if [ "$listed" != "$expected" ]; then
    echo "FAILED: the skipped checks were listed as"
    echo "$listed"
    echo "expected:"
    echo "$expected"
    echo "CTest said:"
    cat "$work/out/ctest"
    exit 1
fi

# A run without a skip lists nothing; a run without a report (an older CTest) still lists the checks GoogleTest skipped.
(cd "$work/build" && ctest -R "passes" > /dev/null 2>&1)
if [ -n "$(bash "$lister" "$work/build/Testing/Temporary/LastTest.log" "$work/build/report-none.xml")" ]; then
    echo "FAILED: a run without a skip listed something"
    exit 1
fi
echo "skipped-checks.sh: every skipped check was listed once with its reason, and nothing else"
