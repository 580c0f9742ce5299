#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// On Linux the framework hands the keypad's + and - to the window as the characters '+' and U+00AD, and a
// shifted "=" or "-" as '+' or '_': none of them is a key of the command table, so "Dimmer Full", "Tilt +"
// and their kin would never fire from those keys. Beside the key mappings on the main window, this listener
// passes such presses on to them as the keys the table holds.
class CKeypadKeys : public juce::KeyListener
{
public:
    explicit CKeypadKeys (juce::KeyPressMappingSet& keyMappings);

    // The press as the command table names it; the press itself when it needs no translation (and on other
    // systems, whose framework layers deliver the keypad keys as such).
    static juce::KeyPress translate (const juce::KeyPress& key);

    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;

private:
    juce::KeyPressMappingSet& mappings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CKeypadKeys)
};
