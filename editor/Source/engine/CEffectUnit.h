#pragma once

#include <juce_core/juce_core.h>

// One waveform of an effect, shared by its effect and every change made from it. Filled in with effects.
class CEffectUnit : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<CEffectUnit>;

    CEffectUnit() = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CEffectUnit)
};
