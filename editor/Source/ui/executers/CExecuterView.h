#pragma once

#include "CCoalescedRefresh.h"
#include "CExecuterHeader.h"

#include <juce_gui_basics/juce_gui_basics.h>

class CExecuter;

// One executer: its header, a vertical fader and up to three buttons. A press is the executer's button
// press, the release its button release, and a fader move its fader value. Its executer's broadcasts, and
// the main executer's while its header may be outlined, update it at most 20 times a second; only the parts
// whose shown state changed repaint.
class CExecuterView : public juce::Component,
                      public juce::Button::Listener,
                      public juce::Slider::Listener,
                      public juce::ChangeListener
{
public:
    CExecuterView (int page, int index);
    ~CExecuterView() override;

    // Binds the view to another executer (or to none, with 0).
    void setExecuterID (int executerID);
    int getExecuterID() const { return executerID; }
    juce::WeakReference<CExecuter> getExecuter() const;

    // Texts, visibility and the fader from the executer; lays out again only when the kind of executer
    // changed, and repaints only what changed.
    void update();
    // Whether a broadcast waits to be shown.
    bool isUpdatePending() const { return pendingUpdate.isPending(); }

    CExecuterHeader& getHeader() { return header; }
    juce::Slider& getFader() { return fader; }
    juce::TextButton& getButton (int index) { return *buttons[index]; }

    void paint (juce::Graphics&) override {}
    void resized() override;
    void buttonClicked (juce::Button*) override;
    void buttonStateChanged (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

private:
    static int indexOf (juce::Button* button);

    int executerID = 0;
    CExecuterHeader header { 0 };
    juce::Slider fader;
    juce::OwnedArray<juce::TextButton> buttons;
    juce::HashMap<int, int> lastButtonStates { 101 };
    juce::WeakReference<CExecuter> listenedExecuter;
    juce::WeakReference<CExecuter> mainExecuter;
    // What the layout was made for: -1 before the first, then 0 none, 1 fader and buttons, 2 button only.
    int laidOutFor = -1;
    CCoalescedRefresh pendingUpdate { [this] { update(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CExecuterView)
};
