#pragma once

#include "CGridView.h"

// The cue list of the show as a grid of 64 numbered slots.
class CCueListView : public CGridView
{
public:
    static constexpr int numSlots = 64;

    CCueListView();

    juce::String getType() override { return "cuelist"; }
    void refresh() override;
    void changeMessage (CChangeBroadcaster* source, const juce::String message) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CCueListView)
};
