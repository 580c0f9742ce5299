#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Hands the keyboard focus back once one of the desktop's file dialogs has closed. Such a dialog is another
// program's window: while it is up the console's window has no focus, and when it goes the window system gives
// the focus to no window of the console's, or the console's own work (a show loaded meanwhile) takes it onto
// whatever control comes first. The component that had the focus when the dialog opened gets it back, where
// it is still there and showing; else the main window's content, whose keys are the console's key map (Space
// is Go), unless a modal window of the console's is up, which keeps it. One lives around each such dialog, on
// the message thread.
class CDesktopDialogFocus
{
public:
    CDesktopDialogFocus();
    ~CDesktopDialogFocus();

private:
    juce::Component::SafePointer<juce::Component> focused;

    JUCE_DECLARE_NON_COPYABLE (CDesktopDialogFocus)
};
