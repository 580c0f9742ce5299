#pragma once

#include "CIdentifiedObject.h"

// A time-coded replay of executer actions. Filled in with sequences.
class CSequence : public CIdentifiedObject
{
public:
    CSequence() = default;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (CSequence)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CSequence)
};
