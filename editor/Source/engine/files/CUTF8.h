#pragma once

#include <juce_core/juce_core.h>

#include <string>

// Bytes from outside that claim to be UTF-8 text. JUCE's own readers trust their input and read past the
// end of a buffer on a broken sequence, so bytes are checked or repaired here before JUCE sees them.
class CUTF8
{
public:
    // True when every byte belongs to a well-formed sequence (no overlong forms, surrogates or code points
    // above U+10FFFF) and no byte is 0.
    static bool isValid (const void* data, size_t numBytes);

    // The text, with every malformed sequence and every 0 byte replaced by U+FFFD.
    static juce::String decode (const void* data, size_t numBytes);
    // A juce::String that may hold any bytes (JUCE copies what it is given without a check): the text itself
    // when its bytes are well-formed, else a repaired copy as decode() makes it.
    static juce::String repair (const juce::String& text);
    // The bytes shown to the operator: well-formed sequences as they are, every other byte (a 0 byte too)
    // and every control character (a tab, a newline, DEL) as "\xNN" in hexadecimal digits.
    static juce::String escape (const void* data, size_t numBytes);
    static juce::String escape (const std::string& bytes) { return escape (bytes.data(), bytes.size()); }

    // Appends the character's UTF-8 bytes.
    static void append (std::string& text, juce::juce_wchar c);

private:
    // Length of the well-formed sequence at data (1..4), or 0 when it is malformed or a 0 byte.
    static int sequenceLength (const juce::uint8* data, size_t available);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CUTF8)
};
