#!/usr/bin/env bash
# Writes a show of 4096 one-channel dimmers (8 universes of 512) to stdout: one looping cue list on the main
# executer with two cues, all at 0 and all at full, each fading 2 s, the new project's workspace, and Art-Net
# out from and to loopback addresses of its own. Usage: tools/dimmer-show.sh [art-net adapter] [destination]
set -euo pipefail
adapter="${1:-127.71.3.1}"
destination="${2:-127.71.3.2}"

awk -v adapter="$adapter" -v destination="$destination" 'BEGIN {
    fixtures = 4096
    printf "{\n\"cookie\": \"tavlodmx\", \"version\": 30, \"window\": \"140 45 1160 780\", \"fullscreen\": false,\n"
    printf "\"master\": 1, \"speed\": 60, \"cueTime\": 2, \"projectName\": \"Dimmers\",\n"
    printf "\"settings\": {\"artnet\": {\"enabled\": true, \"adapter\": \"%s\", \"address\": \"%s\"}},\n", adapter, destination
    printf "\"profiles\": {\"1\": {\"cookie\": \"tavlodmx-profile\", \"version\": \"3.0\", "
    printf "\"id\": \"6d1f0c2a9b8e4f3d8a7c5b4e3f2a1d0c\", \"brand\": \"Generic\", \"model\": \"Dimmer\", \"author\": \"TavloDMX\", "
    printf "\"footprint\": 1, \"parameters\": [{\"type\": \"dimmer.dimmer\", \"name\": \"dimmer\", \"channel\": 1}]}},\n"

    printf "\"fixtures\": {"
    for (id = 1; id <= fixtures; ++id)
        printf "%s\"%d\": {\"profile\": 1, \"name\": \"Dimmer %d\", \"universe\": %d, \"address\": %d}",
               (id > 1 ? ", " : ""), id, id, int ((id - 1) / 512) + 1, (id - 1) % 512 + 1
    printf "},\n"

    printf "\"cuelists\": {\"1\": {\"name\": \"Dimmers\", \"loop\": true, \"dimmer\": 1.0, \"currentCueIndex\": -1, \"cues\": {"
    for (cue = 1; cue <= 2; ++cue)
    {
        printf "%s\"%d\": {\"name\": \"%s\", \"data\": {", (cue > 1 ? ", " : ""), cue * 65536, (cue == 1 ? "Zero" : "Full")
        for (id = 1; id <= fixtures; ++id)
            printf "%s\"%d\": {\"dimmer.dimmer\": {\"endValue\": %d, \"fadeInTime\": 2, \"fadeOutTime\": 2}}",
                   (id > 1 ? ", " : ""), id, cue - 1
        printf "}}"
    }
    printf "}}},\n"

    printf "\"executers\": {\"1\": {\"cuelistID\": 1, \"buttonOnly\": false, \"controlMode\": 1, "
    printf "\"buttonMode1\": 1, \"buttonMode2\": 4, \"buttonMode3\": 5}},\n"

    printf "\"workspace\": [{\"name\": \"workspace\", \"panel\": [\n"
    printf "  {\"type\": \"cuelistcontent\", \"option\": 0, \"bounds\": \"20 333 500 226\"},\n"
    printf "  {\"type\": \"group\", \"option\": 0, \"bounds\": \"542 334 500 224\"},\n"
    printf "  {\"type\": \"fixture\", \"option\": 0, \"bounds\": \"20 18 500 300\"},\n"
    printf "  {\"type\": \"preset\", \"option\": 0, \"bounds\": \"540 18 500 300\"}]}],\n"
    printf "\"currentWorkspace\": 0\n}\n"
}'
