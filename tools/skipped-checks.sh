#!/usr/bin/env bash
# Lists every check that a CTest run skipped, each once, with its reason: CTest shows nothing of what a
# skipped entry printed. Read from the run's log (Testing/Temporary/LastTest.log) and its JUnit report, which
# alone tells an entry skipped by its exit status (SKIP_RETURN_CODE) from one that passed:
# - a GoogleTest check that skipped (GTEST_SKIP), in an entry of its own or among others: the lines between
#   "FILE:LINE: Skipped" and its "[  SKIPPED ]" line, up to the traces GoogleTest adds;
# - a line that starts with "Skipped" in any output: a part of a check skipped inside a check that ran (a row
#   of a table), or the reason an entry gives for its skip status, named after the check that printed it;
# - an entry skipped by its exit status that printed no such line: its last line.
# Usage: skipped-checks.sh <LastTest.log> <JUnit report>
set -euo pipefail
log="$1"
junit="$2"
[ -f "$log" ] || exit 0
[ -f "$junit" ] || junit=/dev/null

awk '
function unescape(text) {
    gsub(/&quot;/, "\"", text); gsub(/&apos;/, "\047", text); gsub(/&lt;/, "<", text); gsub(/&gt;/, ">", text)
    gsub(/&amp;/, "\\&", text)
    return text
}
function say(check, reason) {
    entrySaid = 1
    if (reason == "")
        reason = "(no reason given)"
    if ((check, reason) in said)
        return
    said[check, reason] = 1
    if (! heading) {
        print "Skipped checks, each with its reason:"
        heading = 1
    }
    print "  " check ": " reason
}
# The JUnit report: the entries CTest did not run, for a skip status among them.
FILENAME == ARGV[1] {
    if (index($0, "<testcase name=\"") && index($0, "status=\"notrun\"")) {
        name = substr($0, index($0, "<testcase name=\"") + 16)
        notRun[unescape(substr(name, 1, index(name, "\"") - 1))] = 1
    }
    next
}
/^[0-9]+\/[0-9]+ Testing: / {
    entry = substr($0, index($0, "Testing: ") + 9)
    inOutput = 0; check = ""; inReason = 0; entrySaid = 0; lastLine = ""
    next
}
$0 == "Output:" && entry != "" { outputNext = 1; next }
outputNext { outputNext = 0; inOutput = 1; next }
! inOutput { next }
{
    line = $0
    ended = index(line, "<end of output>")
    if (ended)
        line = substr(line, 1, ended - 1)
}
line ~ /^\[ RUN      \] / { check = substr(line, 14); inReason = 0; reason = "" }
line ~ /^\[       OK \] / || line ~ /^\[  FAILED  \] / { check = ""; inReason = 0 }
line ~ /^\[  SKIPPED \] .* \([0-9]+ ms\)$/ {
    if (check != "")
        say(check, reason)
    check = ""; inReason = 0
}
# What GoogleTest adds after the message (the scoped traces it was skipped under) is no part of the reason.
inReason && line == "Google Test trace:" { inReason = 0; next }
inReason && line !~ /^\[  SKIPPED \] / {
    if (line != "")
        reason = reason (reason == "" ? "" : " ") line
}
check != "" && ! inReason && line ~ /: Skipped$/ { inReason = 1; reason = "" }
! inReason && line ~ /^Skipped/ {
    say(check != "" ? check : entry, line)
}
line != "" { lastLine = line }
ended {
    inOutput = 0
    if ((entry in notRun) && ! entrySaid)
        say(entry, lastLine)
}
' "$junit" "$log"
