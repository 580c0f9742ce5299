/*
 * Turns the keypad's plus and minus, and a shifted underscore, into the keys the command table
 * holds, then passes them to the key mappings.
 */
#include "CKeypadKeys.h"

CKeypadKeys::CKeypadKeys (juce::KeyPressMappingSet& keyMappings) : mappings (keyMappings) {}

juce::KeyPress CKeypadKeys::translate (const juce::KeyPress& key)
{
   #if JUCE_LINUX || JUCE_BSD
    const auto mods = key.getModifiers();
    switch (key.getKeyCode())
    {
        // Modifiers and the text character are kept, and only the key code changes. Code 0xad is
        // the keypad minus, as the header says.
        case '+':  return { juce::KeyPress::numberPadAdd, mods, key.getTextCharacter() };
        case 0xad: return { juce::KeyPress::numberPadSubtract, mods, key.getTextCharacter() };
        case '_':
            // An unshifted '_' is left as it is.
            if (mods.isShiftDown())
                return { '-', mods, key.getTextCharacter() };
            break;
        default: break;
    }
   #endif
    return key;
}

bool CKeypadKeys::keyPressed (const juce::KeyPress& key, juce::Component* origin)
{
    const auto translated = translate (key);
    // An unchanged code returns false, so the mappings see that press only once, through their own
    // listener.
    if (translated.getKeyCode() == key.getKeyCode())
        return false;
    return mappings.keyPressed (translated, origin);
}
