#pragma once

#include "CIdentifiedObject.h"

// A waveform effect made of effect units. Filled in with effects.
class CEffect : public CIdentifiedObject
{
public:
    CEffect() = default;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (CEffect)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CEffect)
};
