#include "CCommandKeys.h"

namespace
{
bool takesTyping (const juce::Component& component)
{
    if (auto* field = dynamic_cast<const juce::TextEditor*> (&component))
        return ! field->isReadOnly();
    if (auto* code = dynamic_cast<const juce::CodeEditorComponent*> (&component))
        return ! code->isReadOnly();
    return false;
}

bool hasSeveralLines (const juce::Component& field)
{
    if (auto* text = dynamic_cast<const juce::TextEditor*> (&field))
        return text->isMultiLine();
    return dynamic_cast<const juce::CodeEditorComponent*> (&field) != nullptr;
}

// A key that gives a character: its text, or for a press made in code without one, its key code below the
// framework's codes for keys without a character (arrows, function and keypad keys).
bool givesCharacter (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    return key.getTextCharacter() >= ' ' || (code >= ' ' && code < 0x10000);
}
} // namespace

CCommandKeys::CCommandKeys (juce::KeyPressMappingSet& keyMappings, juce::Component* windowToServe)
    : mappings (keyMappings), keypadKeys (keyMappings), window (windowToServe)
{
    if (windowToServe == nullptr)
        return;
    servingWindow = true;
    windowToServe->addKeyListener (this);
    juce::Desktop::getInstance().addFocusChangeListener (this);
    goAheadOfFocusedField();
}

CCommandKeys::~CCommandKeys()
{
    if (auto* field = fieldAhead.getComponent())
        field->removeKeyListener (this);
    if (! servingWindow)
        return;
    if (auto* served = window.getComponent())
        served->removeKeyListener (this);
    juce::Desktop::getInstance().removeFocusChangeListener (this);
}

juce::Component* CCommandKeys::getFocusedField()
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    return focused != nullptr && focused->isShowing() && takesTyping (*focused) ? focused : nullptr;
}

bool CCommandKeys::isFieldKey (const juce::KeyPress& key, const juce::Component& field)
{
    using KP = juce::KeyPress;
    const int code = key.getKeyCode();
    const auto mods = key.getModifiers();

    // The caret, the selection and deletion, by character or by word, with or without Shift; the end of
    // the entry or a new line, a tab or the next field, and Escape, which puts back what was there.
    for (const int editing : { KP::leftKey, KP::rightKey, KP::upKey, KP::downKey, KP::homeKey, KP::endKey,
                               KP::backspaceKey, KP::deleteKey, KP::insertKey, KP::returnKey, KP::tabKey, KP::escapeKey })
        if (code == editing)
            return true;
    if ((code == KP::pageUpKey || code == KP::pageDownKey) && hasSeveralLines (field))
        return true;

    // Select all, copy, paste, cut, undo and redo (also Ctrl+Shift+Z).
    if (mods.isCommandDown() && ! mods.isAltDown())
        for (const char letter : { 'a', 'c', 'v', 'x', 'z', 'y' })
            if (juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) code) == (juce::juce_wchar) letter)
                return true;

    // Typing: a character, shifted or not. With Ctrl or Alt held a key is no typing.
    return ! mods.isCommandDown() && ! mods.isAltDown() && givesCharacter (key);
}

bool CCommandKeys::keyPressed (const juce::KeyPress& key, juce::Component* origin)
{
    // A field's key that the field had no use for at that moment (Ctrl+Z with nothing to undo) is still no
    // command: the operator is editing.
    if (auto* field = getFocusedField(); field != nullptr && isFieldKey (key, *field))
        return false;
    return keypadKeys.keyPressed (key, origin) || mappings.keyPressed (key, origin);
}

bool CCommandKeys::keyStateChanged (bool isKeyDown, juce::Component* origin)
{
    return getFocusedField() == nullptr && mappings.keyStateChanged (isKeyDown, origin);
}

void CCommandKeys::globalFocusChanged (juce::Component*)
{
    goAheadOfFocusedField();
}

void CCommandKeys::goAheadOfFocusedField()
{
    // The framework tells of a focus change later, by a message: the focus may have moved on meanwhile.
    auto* field = getFocusedField();
    if (field != nullptr && (window == nullptr || ! window->isParentOf (field)))
        field = nullptr;
    if (field == fieldAhead.getComponent())
        return;
    if (auto* previous = fieldAhead.getComponent())
        previous->removeKeyListener (this);
    fieldAhead = field;
    if (field != nullptr)
        field->addKeyListener (this);
}
