#pragma once

#include "CChangeData.h"
#include "CIdentifiedObject.h"

// Stored values of one category. Filled in with groups and presets.
class CPreset : public CIdentifiedObject
{
public:
    CPreset() = default;

    // Its recorded values, read by the programmer and by cues that refer to the preset.
    CChangeData& getData() { return data; }

private:
    CChangeData data;

    JUCE_DECLARE_WEAK_REFERENCEABLE (CPreset)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CPreset)
};
