#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CCommandKeys;
class CMainComponent;
class CSafetyKeysInWaits;

// The console's one resizable document window: the main component as content, the menu bar of the main
// menu, and the command keys (the key mappings, also for a key pressed while a text field has the focus that
// the field does not type or edit with), which Black Out and All Off also reach through a wait for code being
// tried, and as another window of the console goes.
class CMainWindow : public juce::DocumentWindow
{
public:
    CMainWindow (const juce::String& name, const juce::File& projectFile);
    ~CMainWindow() override;

    void closeButtonPressed() override;

    // The save question; false when the operator cancelled.
    bool askToSave();
    CMainComponent* getMainComponent() const { return mainComponent; }
    // The main component of the window on the desktop, also while the window is still being made (its
    // owner does not have it yet); null when there is none.
    static CMainComponent* findOnDesktop();
    // The console's key map asked again before the window's other key listeners (a show's buttons with
    // shortcuts add theirs when its panels are made).
    void hearCommandKeysFirst();

private:
    CMainComponent* mainComponent = nullptr;
    std::unique_ptr<CCommandKeys> commandKeys;
    std::unique_ptr<CSafetyKeysInWaits> safetyKeysInWaits;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CMainWindow)
};
