#pragma once

#include "CGridView.h"

// The presets of the show as a grid of 64 numbered slots.
class CPresetView : public CGridView
{
public:
    static constexpr int numSlots = 64;

    CPresetView();

    juce::StringArray getOptions() override;
    juce::String getType() override { return "preset"; }
    void refresh() override;
    void changeMessage (CChangeBroadcaster* source, const juce::String message) override;
    // 99 (every category) for the option All, else the category the option names.
    int getCategory() const { return option <= 0 ? 99 : option; }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CPresetView)
};
