#include "CCommandKeys.h"

CCommandKeys::CCommandKeys (juce::KeyPressMappingSet& keyMappings) : mappings (keyMappings), keypadKeys (keyMappings) {}

bool CCommandKeys::isTypingIntoTextField()
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused == nullptr || ! focused->isShowing())
        return false;
    if (auto* field = dynamic_cast<juce::TextEditor*> (focused))
        return ! field->isReadOnly();
    if (auto* code = dynamic_cast<juce::CodeEditorComponent*> (focused))
        return ! code->isReadOnly();
    return false;
}

bool CCommandKeys::keyPressed (const juce::KeyPress& key, juce::Component* origin)
{
    if (isTypingIntoTextField())
        return false;
    return keypadKeys.keyPressed (key, origin) || mappings.keyPressed (key, origin);
}

bool CCommandKeys::keyStateChanged (bool isKeyDown, juce::Component* origin)
{
    return ! isTypingIntoTextField() && mappings.keyStateChanged (isKeyDown, origin);
}
