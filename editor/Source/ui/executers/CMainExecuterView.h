#pragma once

#include "CCoalescedRefresh.h"
#include "CExecuterHeader.h"
#include "CFancyButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

class CExecuter;

// The main window's Go/Back panel: the main executer's header, "Go" and "Back" for its cue list, and a
// fader for the list's dimmer. The main executer's broadcasts update it at most 20 times a second, and only
// the parts whose shown state changed repaint.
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

    // The fader and the header from the main executer, each repainted only when it changed.
    void update();
    bool isUpdatePending() const { return pendingUpdate.isPending(); }

private:
    CExecuterHeader header { 1 };
    juce::Slider fader;
    CFancyButton goButton { "Go" };
    CFancyButton backButton { "Back" };
    juce::WeakReference<CExecuter> listened;
    CCoalescedRefresh pendingUpdate { [this] { update(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CMainExecuterView)
};
