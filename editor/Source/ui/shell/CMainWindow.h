#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The console's one resizable document window.
class CMainWindow : public juce::DocumentWindow
{
public:
    explicit CMainWindow (const juce::String& title);

    void closeButtonPressed() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CMainWindow)
};
