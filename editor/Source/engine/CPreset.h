#pragma once

#include "CIdentifiedObject.h"

// Stored values of one category. Filled in with groups and presets.
class CPreset : public CIdentifiedObject
{
public:
    CPreset() = default;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (CPreset)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CPreset)
};
