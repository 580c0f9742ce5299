#pragma once

#include "CKeypadKeys.h"

#include <juce_gui_extra/juce_gui_extra.h>

// The console's key map as the main window hears it: keys that no component below the window used, also as
// the keypad translation names them. A key typed into a text field is the field's alone: one the field
// does not use itself (Ctrl+F, or Ctrl+A where the field leaves it) never reaches the map, where it would
// switch fan mode or open the command line in the middle of the operator's typing.
class CCommandKeys : public juce::KeyListener
{
public:
    explicit CCommandKeys (juce::KeyPressMappingSet& keyMappings);

    // Whether the keyboard focus is in a text or code field the operator can type into.
    static bool isTypingIntoTextField();

    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;
    bool keyStateChanged (bool isKeyDown, juce::Component* origin) override;

private:
    juce::KeyPressMappingSet& mappings;
    CKeypadKeys keypadKeys;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CCommandKeys)
};
