#pragma once

#include "CChangeData.h"

// One step of a step-based effect: a snapshot of programmer values.
class CEffectStep
{
public:
    CEffectStep() = default;

    int fadeTime = 0;
    int holdTime = 0;
    CChangeData data;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CEffectStep)
};
