#pragma once

#include "CIdentifiedObject.h"

// A named set of fixtures. Filled in with groups and presets.
class CGroup : public CIdentifiedObject
{
public:
    CGroup() = default;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (CGroup)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CGroup)
};
