#pragma once

#include "CExecuterHeader.h"
#include "CFancyButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

class CExecuter;

// The main window's Go/Back panel: the main executer's header, "Go" and "Back" for its cue list, and a
// fader for the list's dimmer.
class CMainExecuterView : public juce::Component,
                          public juce::Button::Listener,
                          public juce::Slider::Listener,
                          public juce::ChangeListener
{
public:
    CMainExecuterView();
    ~CMainExecuterView() override;

    juce::WeakReference<CExecuter> getMainExecuter() const;

    CExecuterHeader& getHeader() { return header; }
    juce::Slider& getFader() { return fader; }
    juce::Button& getGoButton() { return goButton; }
    juce::Button& getBackButton() { return backButton; }

    void paint (juce::Graphics&) override {}
    void resized() override;
    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

private:
    CExecuterHeader header { 1 };
    juce::Slider fader;
    CFancyButton goButton { "Go" };
    CFancyButton backButton { "Back" };
    juce::WeakReference<CExecuter> listened;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CMainExecuterView)
};
