/*
 * A plain text editor (no password character) using an 18-point font.
 */
#include "CTextEditor.h"

CTextEditor::CTextEditor()
    : juce::TextEditor (juce::String(), 0)
{
    setFont (juce::Font (18.0f));
}
