#include "CCommandKeys.h"

#include "CCommandTable.h"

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
    auto& desktop = juce::Desktop::getInstance();
    desktop.addFocusChangeListener (this);
    desktop.addGlobalMouseListener (this);
    hearEveryWindow();
    goAheadOfFocus();
}

CCommandKeys::~CCommandKeys()
{
    cancelPendingUpdate();
    if (auto* focused = ahead.getComponent())
        focused->removeKeyListener (this);
    for (auto& other : otherWindows)
    {
        if (auto* heard = other.getComponent())
        {
            heard->removeKeyListener (this);
            heard->removeComponentListener (this);
        }
    }
    if (! servingWindow)
        return;
    if (auto* served = window.getComponent())
        served->removeKeyListener (this);
    auto& desktop = juce::Desktop::getInstance();
    desktop.removeGlobalMouseListener (this);
    desktop.removeFocusChangeListener (this);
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
    if (servingWindow && ! isInServedWindow (origin))
        // A key heard in another window performs only Black Out and All Off.
        return performSafetyKey (mappings, key, origin);
    return keypadKeys.keyPressed (key, origin) || mappings.keyPressed (key, origin);
}

bool CCommandKeys::keyStateChanged (bool isKeyDown, juce::Component* origin)
{
    if (servingWindow && ! isInServedWindow (origin))
        return false;
    return getFocusedField() == nullptr && mappings.keyStateChanged (isKeyDown, origin);
}

bool CCommandKeys::performSafetyKey (juce::KeyPressMappingSet& mappings, const juce::KeyPress& key,
                                     juce::Component* origin)
{
    const auto command = mappings.findCommandForKeyPress (key);
    if (command != CCommandTable::blackOut && command != CCommandTable::allOff)
        return false;

    juce::ApplicationCommandTarget::InvocationInfo info (command);
    info.invocationMethod = juce::ApplicationCommandTarget::InvocationInfo::fromKeyPress;
    info.keyPress = key;
    info.isKeyDown = true;
    info.originatingComponent = origin;
    return mappings.getCommandManager().invoke (info, false);
}

bool CCommandKeys::isInServedWindow (const juce::Component* component) const
{
    auto* served = window.getComponent();
    return served != nullptr && component != nullptr && (component == served || served->isParentOf (component));
}

void CCommandKeys::globalFocusChanged (juce::Component*)
{
    hearEveryWindow();
    goAheadOfFocus();
}

void CCommandKeys::goAheadOfFocus()
{
    // The framework tells of a focus change later, by a message: the focus may have moved on meanwhile.
    juce::Component* focused = nullptr;
    if (auto* field = getFocusedField(); field != nullptr && isInServedWindow (field))
        focused = field;
    else if (auto* other = juce::Component::getCurrentlyFocusedComponent();
             other != nullptr && other->isShowing() && ! isInServedWindow (other))
        focused = other;
    if (focused == ahead.getComponent())
        return;
    if (auto* previous = ahead.getComponent(); previous != nullptr && ! isHeardWindow (previous))
        previous->removeKeyListener (this);
    ahead = focused;
    if (focused != nullptr)
        focused->addKeyListener (this);
}

void CCommandKeys::hearFirst()
{
    if (auto* served = window.getComponent())
    {
        served->removeKeyListener (this);
        served->addKeyListener (this);
    }
}

void CCommandKeys::hearEveryWindow()
{
    hearFirst();
    otherWindows.removeIf ([] (const auto& other) { return other == nullptr; });
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
    {
        auto* top = desktop.getComponent (i);
        if (top == nullptr || top == window.getComponent() || isHeardWindow (top))
            continue;
        top->addKeyListener (this);
        top->addComponentListener (this);
        otherWindows.add (top);
    }
}

void CCommandKeys::componentBeingDeleted (juce::Component& going)
{
    // Its native window goes only after this, and the events queued for it with it.
    if (onWindowGoing)
        onWindowGoing (going);
}

bool CCommandKeys::isHeardWindow (const juce::Component* component) const
{
    for (const auto& other : otherWindows)
        if (other.getComponent() == component)
            return true;
    return false;
}
