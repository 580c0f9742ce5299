#pragma once

#include "CGridView.h"

// The sequences of the show as a grid of 64 numbered slots.
class CSequenceView : public CGridView
{
public:
    static constexpr int numSlots = 64;

    CSequenceView();

    juce::String getType() override { return "sequence"; }
    void refresh() override;
    void changeMessage (CChangeBroadcaster* source, const juce::String message) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CSequenceView)
};
