#pragma once

#include "CEffectStep.h"
#include "CIdentifiedObject.h"

// An effect built from steps of programmer snapshots. Declared by the model but created by nothing yet,
// so it has no JSON form of its own.
class CStepBasedEffect : public CIdentifiedObject
{
public:
    CStepBasedEffect() = default;

    // Appends a copy of the programmer's values as a new step; false when the programmer holds none.
    bool addStep();

    const juce::OwnedArray<CEffectStep, juce::CriticalSection>& getSteps() const { return steps; }

    float speed = 30.0f;
    bool loop = false;
    bool running = false;

private:
    juce::OwnedArray<CEffectStep, juce::CriticalSection> steps;

    JUCE_DECLARE_WEAK_REFERENCEABLE (CStepBasedEffect)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CStepBasedEffect)
};
