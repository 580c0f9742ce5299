#!/usr/bin/env bash
# tools/run.sh hands the console the files named on its command line as they are seen from the folder it was
# started in, although it builds and starts the console from the project folder. Runs a copy of the script in
# a project folder of its own, where installing and building do nothing and the console writes down what it
# was given. Usage: RunScriptTest.sh <tools/run.sh> <empty folder of its own>
set -euo pipefail
script="$1"
work="$2"
rm -rf "$work"
project="$work/project"
mkdir -p "$project/tools" "$project/build/TavloDMX_artefacts/Release" "$work/bin" "$work/shows/sub folder"
cp "$script" "$project/tools/run.sh"
echo 'exit 0' > "$project/tools/install-deps.sh"
printf '#!/bin/sh\nexit 0\n' > "$work/bin/cmake"
printf '#!/bin/sh\nfor a in "$@"; do echo "$a"; done > "%s"\n' "$work/given" \
    > "$project/build/TavloDMX_artefacts/Release/TavloDMX"
chmod +x "$work/bin/cmake" "$project/build/TavloDMX_artefacts/Release/TavloDMX"

failures=0
# expect <folder to start in> <expected lines> -- <arguments>
expect() {
    local folder="$1" expected="$2"
    shift 3
    rm -f "$work/given"
    (cd "$folder" && PATH="$work/bin:$PATH" DISPLAY=not-used BUILD_TYPE=Release bash "$project/tools/run.sh" "$@")
    local given
    given="$(cat "$work/given")"
    if [ "$given" != "$expected" ]; then
        echo "FAILED: started in $folder with [$*]"
        echo "  the console was given: [$given]"
        echo "  expected:              [$expected]"
        failures=$((failures + 1))
    fi
}

# The folders as the system names them: the test's own folder may lie behind a link.
work="$(cd "$work" && pwd -P)"
project="$work/project"
# A linked folder: from inside it, ".." is the folder the link leads to, as for the shell's own `cat`.
ln -s "shows/sub folder" "$work/linked"
shows="$work/shows"
expect "$shows" "$shows/show.dmx" -- show.dmx
expect "$shows" "$shows/sub folder/my show.dmx" -- "sub folder/my show.dmx"
expect "$shows/sub folder" "$shows/sub folder/../show.dmx" -- ../show.dmx
expect "$project" "$project/demo.dmx" -- demo.dmx
expect "$project" "/elsewhere/show.dmx" -- /elsewhere/show.dmx
expect "$shows" "" --
expect "$work/linked" "$shows/sub folder/../show.dmx" -- ../show.dmx
expect "$work/linked" "$shows/sub folder/my show.dmx" -- "my show.dmx"

rm -rf "$work"
[ "$failures" -eq 0 ] || exit 1
echo "run.sh: every case passed"
