#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The main window's content. Views inside it find it as their first parent of this class, for example to
// show a heads-up text.
class CMainComponent : public juce::Component,
                       private juce::MultiTimer
{
public:
    CMainComponent();
    ~CMainComponent() override;

    // Shows a heads-up text for 1500 ms after the latest one, then fades it out. Callable from any thread.
    void showHUDMessage (const juce::String& message);

    void resized() override;

private:
    void timerCallback (int timerID) override;

    juce::Label hudLabel;

    JUCE_DECLARE_WEAK_REFERENCEABLE (CMainComponent)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CMainComponent)
};
