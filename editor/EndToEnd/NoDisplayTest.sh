#!/usr/bin/env bash
# The console started where no X display is named: it says so on stderr and ends with an error status
# instead of crashing, and opens no display of anybody else's (an unset or empty DISPLAY would otherwise
# fall back to the server at ":0", wherever one runs there). It writes only inside a folder of its own, which
# holds the console's home and TMPDIR. Usage: NoDisplayTest.sh PATH/TO/TavloDMX
set -u
app="$1"
. "$(dirname "$0")/../Tests/OwnFolder.sh"
ownFolder tavlo-no-display
home="$own"
trap 'rm -rf "$home"' EXIT
export TMPDIR="$home"
# The console asks gsettings for the desktop's theme, whose usual store writes into the home folder, maybe
# after it was removed: the store in memory writes nothing.
export GSETTINGS_BACKEND=memory

for case in unset empty; do
    if [ "$case" = unset ]; then
        env -u DISPLAY HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 120 "$app" 2> "$home/stderr"
    else
        env DISPLAY= HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 120 "$app" 2> "$home/stderr"
    fi
    status=$?
    cat "$home/stderr"
    if [ "$status" -eq 0 ] || [ "$status" -ge 124 ]; then
        echo "FAILED with DISPLAY $case: exit status $status (0 is success, 124 a hang, 128+ a signal)"
        exit 1
    fi
    if ! grep -q "needs an X display" "$home/stderr"; then
        echo "FAILED with DISPLAY $case: stderr does not say that a display is needed"
        exit 1
    fi
done
echo "The console without a display explained itself and failed, as it should."
