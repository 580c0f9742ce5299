#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CCommandKeys;
class CMainComponent;

// The console's one resizable document window: the main component as content, the menu bar of the main
// menu, and the command key mappings as its key listener (with the keypad keys as the framework delivers them;
// never for a key typed into a text field).
class CMainWindow : public juce::DocumentWindow
{
public:
    CMainWindow (const juce::String& name, const juce::File& projectFile);
    ~CMainWindow() override;

    void closeButtonPressed() override;

    // The save question; false when the operator cancelled.
    bool askToSave();
    CMainComponent* getMainComponent() const { return mainComponent; }

private:
    CMainComponent* mainComponent = nullptr;
    std::unique_ptr<CCommandKeys> commandKeys;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CMainWindow)
};
