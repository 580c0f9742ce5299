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
class CCommandKeys : public juce::KeyListener, private juce::FocusChangeListener
{
public:
    explicit CCommandKeys (juce::KeyPressMappingSet& keyMappings, juce::Component* window = nullptr);
    ~CCommandKeys() override;

    // The text or code field that has the keyboard focus and takes typing; null when there is none.
    static juce::Component* getFocusedField();
    // Whether the key, pressed while this field has the focus, is the field's: one it types or edits with.
    static bool isFieldKey (const juce::KeyPress& key, const juce::Component& field);

    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;
    bool keyStateChanged (bool isKeyDown, juce::Component* origin) override;

private:
    void globalFocusChanged (juce::Component* focused) override;
    // Hears the keys of the window's focused field before the field does.
    void goAheadOfFocusedField();

    juce::KeyPressMappingSet& mappings;
    CKeypadKeys keypadKeys;
    juce::Component::SafePointer<juce::Component> window, fieldAhead;
    bool servingWindow = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CCommandKeys)
};
