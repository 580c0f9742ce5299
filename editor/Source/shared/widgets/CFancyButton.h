#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The gold bar button of the main executer's Go and Back.
class CFancyButton : public juce::TextButton
{
public:
    explicit CFancyButton (const juce::String& buttonText);

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CFancyButton)
};
