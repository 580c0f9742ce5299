#pragma once

#include "CIdentifiedObject.h"

// A 2-D arrangement of fixtures. Filled in with layouts.
class CLayout : public CIdentifiedObject
{
public:
    CLayout() = default;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (CLayout)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CLayout)
};
