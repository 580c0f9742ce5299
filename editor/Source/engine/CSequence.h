#pragma once

#include "CIdentifiedObject.h"

// A time-coded replay of executer actions. Filled in with sequences.
class CSequence : public CIdentifiedObject
{
public:
    CSequence() = default;

    // Recording of executer actions while this is the engine's recording sequence: a press (action 0)
    // or release (action 1) of a button mode, and a fader move.
    void recordButtonEvent (int buttonMode, int executerID, int action) { juce::ignoreUnused (buttonMode, executerID, action); }
    void recordFaderEvent (int faderMode, int executerID, float value) { juce::ignoreUnused (faderMode, executerID, value); }

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (CSequence)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CSequence)
};
