#pragma once

#include "CDMXChannelView.h"
#include "COutputFollower.h"
#include "CPanelContentView.h"

// The output monitor: the 512 channels of one universe as the engine last sent them. It follows
// "dmxOutput" through a one-shot timer, so it reads the output at most five times a second.
class CDMXView : public CPanelContentView,
                 private juce::Timer
{
public:
    static constexpr int refreshDelayMs = 200;

    CDMXView();
    ~CDMXView() override;

    juce::StringArray getOptions() override;
    juce::String getType() override { return "dmx"; }
    void refresh() override;
    void changeMessage (CChangeBroadcaster* source, const juce::String message) override;

    void paint (juce::Graphics&) override {}
    void resized() override;

    CDMXChannelView* getChannelView (int channel) const { return cells[channel - 1]; }
    bool isRefreshPending() const { return isTimerRunning(); }

    // "1: 255(100%)": the channel, its value and the value as a whole percentage.
    static juce::String tooltipFor (int channel, int value);

private:
    void timerCallback() override;

    juce::FlexBox flexBox;
    juce::Array<CDMXChannelView*> cells;
    COutputFollower outputFollower { *this, *this, [this] { refresh(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CDMXView)
};
