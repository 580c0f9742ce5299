#!/usr/bin/env bash
# The console started where no X display can be opened: it says so on stderr and ends with an error status
# instead of crashing. Usage: NoDisplayTest.sh PATH/TO/TavloDMX
set -u
app="$1"
home="$(mktemp -d "${TMPDIR:-/tmp}/tavlo-no-display.XXXXXX")"
trap 'rm -rf "$home"' EXIT

# DISPLAY unset makes X fall back to display :0; where a server runs there, a display number with no
# server behind it stands for "no display" instead.
if [ -e /tmp/.X11-unix/X0 ]; then
    run() { HOME="$home" XDG_CONFIG_HOME="$home/.config" DISPLAY=:64999 timeout 120 "$app" 2> "$home/stderr"; }
else
    run() { env -u DISPLAY HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 120 "$app" 2> "$home/stderr"; }
fi
run
status=$?
cat "$home/stderr"
if [ "$status" -eq 0 ] || [ "$status" -ge 124 ]; then
    echo "FAILED: exit status $status (0 is success, 124 a hang, 128+ a signal)"
    exit 1
fi
if ! grep -q "needs an X display" "$home/stderr"; then
    echo "FAILED: stderr does not say that a display is needed"
    exit 1
fi
echo "The console without a display explained itself and failed, as it should."
