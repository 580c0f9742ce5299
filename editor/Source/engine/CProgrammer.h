#pragma once

#include "CChangeBroadcaster.h"

#include <juce_core/juce_core.h>

class CFixture;

// The programmer: selection and values that the operator is setting up. The second change broadcaster.
class CProgrammer : public CChangeBroadcaster
{
public:
    CProgrammer() = default;

    // Default fade times of programmer changes and of recorded cues, in seconds.
    float programmerTime = 0.0f;
    float cueTime = 1.0f;

    // The fixtures that hold programmer values, in the order they got their first one; no id twice.
    bool hasModifiedFixtures() const { return ! modifiedFixtures.isEmpty(); }
    // Looked up in the engine; null for an id whose fixture is gone.
    juce::Array<juce::WeakReference<CFixture>> getModifiedFixtures() const;

    juce::Array<int, juce::CriticalSection> modifiedFixtures;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CProgrammer)
};
