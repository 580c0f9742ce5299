#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

// Colours the JSON of fixture profiles and the JavaScript of controller scripts in a code editor.
// Token types are numbered as juce::CPlusPlusCodeTokeniser's, without the preprocessor type.
class CJSTokeniser : public juce::CodeTokeniser
{
public:
    CJSTokeniser() = default;
    ~CJSTokeniser() override = default;

    int readNextToken (juce::CodeDocument::Iterator& source) override;
    juce::CodeEditorComponent::ColourScheme getDefaultColourScheme() override;

    static bool isIdentifierStart (juce::juce_wchar c) noexcept;
    static bool isIdentifierBody (juce::juce_wchar c) noexcept;
    static int parseIdentifier (juce::CodeDocument::Iterator& source) noexcept;
    static bool isReservedKeyword (juce::String::CharPointerType token, int tokenLength) noexcept;

    enum TokenType
    {
        tokenType_error = 0,
        tokenType_comment,
        tokenType_keyword,
        tokenType_operator,
        tokenType_identifier,
        tokenType_integer,
        tokenType_float,
        tokenType_string,
        tokenType_bracket,
        tokenType_punctuation
    };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CJSTokeniser)
};
