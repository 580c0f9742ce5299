#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// One channel of the DMX monitor: a level bar rising from the bottom and the channel number.
class CDMXChannelView : public juce::Component,
                        public juce::SettableTooltipClient
{
public:
    CDMXChannelView() = default;

    void paint (juce::Graphics& g) override;
    void resized() override { repaint(); }

    int channel = 0;
    juce::uint8 value = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CDMXChannelView)
};
