#pragma once

#include "CKeypadKeys.h"

#include <juce_gui_extra/juce_gui_extra.h>

// The console's key map as the main window hears it, also for the keypad keys as the framework names them.
// While the operator types into a text or code field, the keys the field types and edits with stay in the
// field (characters, Space, Backspace, Delete, the arrows, Home, End, Return, Tab, Escape, Ctrl+A/C/V/X/Z/Y,
// and in a field of several lines Page Up and Page Down), even where the field has no use for one at that
// moment; every other key reaches its command as anywhere else: Black Out and All Off, Save, F12.
//
// Given the window, the listener hears its keys, and also goes ahead of the field of the window that has the
// keyboard focus: a field takes keys it does not type with, such as Page Up, Ctrl+"=" or Alt+Space, which
// then never reached the window.
//
// It also hears every other window of the console (dialogs, prompts, questions, the saving box, menus) as
// it appears, ahead of whatever has the focus there: Black Out and All Off, the console's safety keys,
// reach the console from each of them, modal or not, while a field there keeps the keys it types and edits
// with. Every other command key stays with such a window, as with any modal dialog. As such a window goes,
// onWindowGoing is told, before the events still queued for it go with it.
class CCommandKeys : public juce::KeyListener,
                     private juce::FocusChangeListener,
                     private juce::MouseListener,
                     private juce::ComponentListener,
                     private juce::AsyncUpdater
{
public:
    explicit CCommandKeys (juce::KeyPressMappingSet& keyMappings, juce::Component* window = nullptr);
    ~CCommandKeys() override;

    std::function<void (juce::Component& going)> onWindowGoing;

    // The text or code field that has the keyboard focus and takes typing; null when there is none.
    static juce::Component* getFocusedField();
    // Whether the key, pressed while this field has the focus, is the field's: one it types or edits with.
    static bool isFieldKey (const juce::KeyPress& key, const juce::Component& field);

    // Performs the key's command when the key map gives it to Black Out or All Off; false for any other key.
    static bool performSafetyKey (juce::KeyPressMappingSet& keyMappings, const juce::KeyPress& key, juce::Component* origin);

    // Asked again ahead of the served window's other key listeners, which the window asks last-added first: a
    // button with a shortcut registers one there when it is made (a show's panels, at each load), and one that
    // took a key it has no use for would keep Space from Go.
    void hearFirst();

    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;
    bool keyStateChanged (bool isKeyDown, juce::Component* origin) override;

private:
    void globalFocusChanged (juce::Component* focused) override;
    // A click may have opened a window that takes no focus (a menu): it is heard from the next message on.
    void mouseDown (const juce::MouseEvent&) override { triggerAsyncUpdate(); }
    void mouseUp (const juce::MouseEvent&) override { triggerAsyncUpdate(); }
    void handleAsyncUpdate() override { hearEveryWindow(); }
    void componentBeingDeleted (juce::Component& going) override;

    bool isInServedWindow (const juce::Component* component) const;
    // Hears the keys of the focused field of the served window, or of whatever has the focus in another
    // window, before it does.
    void goAheadOfFocus();
    // Hears the keys that reach the other windows of the console themselves: a modal window gets the keys
    // of a focused component that it blocks.
    void hearEveryWindow();
    bool isHeardWindow (const juce::Component* component) const;

    juce::KeyPressMappingSet& mappings;
    CKeypadKeys keypadKeys;
    juce::Component::SafePointer<juce::Component> window, ahead;
    juce::Array<juce::Component::SafePointer<juce::Component>> otherWindows;
    bool servingWindow = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CCommandKeys)
};
