#pragma once

#include <juce_core/juce_core.h>

// The demo show grown to tens of megabytes, so that its save and its auto-saved copy take a while to write:
// beside the demo's own rig and cue lists, 192 sixteen-channel fixtures fill universes 3 to 8, and 100 cue
// lists of 20 cues set the dimmer of each. Written into a folder of the test's own as "large.dmx" with the
// demo's sound track beside it; the text is made once per test program.
namespace LargeDemoShow
{
juce::File write (const juce::File& folder);
}
