#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CDMXInterface;

// What the three output pages share: the status line, the enable toggle and the adapter or port list on the
// first row, and the label of the second row. The pages hold no settings of their own: every control reads
// from and writes to the engine's output at once, and each change marks the output dirty and the project
// changed (the output settings are saved with the project).
class COutputSettingsPage : public juce::Component,
                            public juce::ComboBox::Listener,
                            public juce::Button::Listener,
                            private juce::Timer
{
public:
    COutputSettingsPage (const juce::String& toggleText, const juce::String& firstRowText,
                         const juce::String& secondRowText);
    ~COutputSettingsPage() override;

    void resized() override;
    void paint (juce::Graphics&) override {}

    virtual void refresh() = 0;

    juce::ToggleButton& getEnableToggle() { return enable; }
    juce::ComboBox& getChoice() { return choice; }
    juce::String getStatusText() const { return status.getText(); }

    // "Status: Running" only while packets leave, with the note beside it if any; else "Status: Stopped",
    // with what is missing when the output is enabled.
    static juce::String statusTextFor (const CDMXInterface& output, const juce::String& runningNote = {});
    // Shows the status of the output as it is now.
    void updateStatus();

protected:
    // The output's settings changed: the next tick renders for it, and the project counts as changed.
    static void outputChanged();
    void showStatus (const CDMXInterface& output);
    // Fills the list with texts, ids 1, 2, 3 ... in order.
    void fillChoice (const juce::StringArray& items);
    // Selects the first item with this text, or none.
    void selectChoice (const juce::String& text);

    // The engine's output this page sets; null when the engine has none.
    virtual CDMXInterface* getOutput() const = 0;
    // Said beside "Running" where the packets' way is not the one the page shows; empty when it is.
    virtual juce::String getRunningNote() const { return {}; }
    virtual int getChoiceWidth() const { return 200; }
    virtual juce::Component& getSecondRowControl() = 0;

    juce::Label status;
    juce::ToggleButton enable;
    juce::Label firstRowLabel, secondRowLabel;
    juce::ComboBox choice;

private:
    // The status follows what happens without the page: a name that resolves later, a send that fails,
    // a port that goes away.
    void timerCallback() override { updateStatus(); }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (COutputSettingsPage)
};
