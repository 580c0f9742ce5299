#pragma once

#include "CGridView.h"

// The effects of the show as a grid of 64 numbered slots.
class CEffectView : public CGridView
{
public:
    static constexpr int numSlots = 64;

    CEffectView();

    juce::String getType() override { return "effect"; }
    void refresh() override;
    void changeMessage (CChangeBroadcaster* source, const juce::String message) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CEffectView)
};
