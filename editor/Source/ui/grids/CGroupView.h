#pragma once

#include "CGridView.h"

// The groups of the show as a grid of 256 numbered slots.
class CGroupView : public CGridView
{
public:
    static constexpr int numSlots = 256;

    CGroupView();

    juce::String getType() override { return "group"; }
    void refresh() override;
    void changeMessage (CChangeBroadcaster* source, const juce::String message) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CGroupView)
};
