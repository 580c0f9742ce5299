#pragma once

#include <juce_core/juce_core.h>

// The script object "dmx": master, blackout, executers, cue lists, sequences and the programmer, for cue
// scripts and controller profiles. Every function takes its arguments in order and, for missing or bad
// ones or ids that name nothing, does nothing and returns false or 0 instead of raising a script error.
// Executers are addressed by page 1..20 and index 1..10, or page 0 index 1 for the main executer.
class CScriptDMXObject : public juce::DynamicObject
{
public:
    CScriptDMXObject();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CScriptDMXObject)
};
