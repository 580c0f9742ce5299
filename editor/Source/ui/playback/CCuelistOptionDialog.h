/*
 * Declares the cue-list option dialog, a component that listens to its own toggle buttons and its
 * off-time slider. It edits a CCueList held by weak reference, and the controls are public.
 */
#pragma once

#include "CCueList.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The playback options of one cue list. Every control writes into the list as it changes; there is
// nothing to confirm or cancel.
class CCuelistOptionDialog : public juce::Component,
                             public juce::Button::Listener,
                             public juce::Slider::Listener
{
public:
    // The weak reference lets the dialog outlive the list it edits.
    explicit CCuelistOptionDialog (juce::WeakReference<CCueList> listToEdit);
    ~CCuelistOptionDialog() override;

    // Copies the list's current settings into the controls, and can be called again to bring them
    // back in step.
    void loadValues();

    void resized() override;
    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider* slider) override;

    // Button i of priorityButtons stands for priorities[i], so the order Low, Normal, High, Super
    // must match in both arrays.
    static constexpr int priorities[4] = { CCueList::priorityLow, CCueList::priorityNormal, CCueList::priorityHigh, CCueList::prioritySuper };

    juce::ToggleButton autoStart { "Auto start when dimmer fader is up" };
    juce::ToggleButton autoOff { "Auto turn off when dimmer fader is zero" };
    juce::Slider offTime;
    juce::ToggleButton htp { "Highest Takes Precedence for dimmer values" };
    juce::ToggleButton priorityButtons[4] { juce::ToggleButton ("Low"), juce::ToggleButton ("Normal"),
                                            juce::ToggleButton ("High"), juce::ToggleButton ("Super") };
    juce::ToggleButton loop { "Loop cuelist" };

private:
    // Becomes null once the list is destroyed, which turns every handler into a no-op.
    juce::WeakReference<CCueList> list;
    juce::Label offTimeLabel { {}, "Off time:" };
    juce::Label priorityLabel { {}, "Priority:" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CCuelistOptionDialog)
};
