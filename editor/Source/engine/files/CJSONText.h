#pragma once

#include "CJSONParser.h"

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

// JSON text from outside the program (profile files now, projects and controllers too): checked and made
// safe before JUCE's parser sees it. JUCE parses recursively (tens of thousands of nested brackets
// overflow the stack), its number reader overflows on very long integers and exponents, and it does not
// join the surrogate pairs its own writer produces for characters beyond U+FFFF. Every reader of outside
// JSON goes through here.
class CJSONText
{
public:
    // Deeper nesting than this is refused; real files nest a handful of levels.
    static constexpr int maxNestingDepth = 256;
    // Larger files are refused rather than read into memory.
    static constexpr juce::int64 maxFileBytes = 256 * 1024 * 1024;

    // A place in the text as written: line and column from 1, counting characters as JUCE's parser does.
    struct Place
    {
        int line = 0, column = 0;

        bool isFound() const { return line > 0; }
        // "line:column: ", as a refusal begins.
        juce::String toString() const { return juce::String (line) + ":" + juce::String (column) + ": "; }
    };

    // Parses an object or array. On refusal the result says why (with line and column where it helps) and
    // the value is left void. Text whose bytes are not well-formed UTF-8 is read with U+FFFD in their place.
    // Text after the value is not read; where it is more than blanks, `textAfterEnd` (when given) says where
    // it begins, and is left not found otherwise.
    static juce::Result parse (const juce::String& text, juce::var& result, Place* textAfterEnd = nullptr);
    // The same for raw bytes; malformed UTF-8 becomes U+FFFD.
    static juce::Result parse (const void* utf8, size_t numBytes, juce::var& result, Place* textAfterEnd = nullptr);
    // `bytesRead`, when given, receives the file's bytes as they were parsed.
    static juce::Result parseFile (const juce::File& file, juce::var& result, Place* textAfterEnd = nullptr,
                                   juce::MemoryBlock* bytesRead = nullptr);
    // As parse, for a reader that takes one value and nothing more: text after it other than blanks is
    // refused with its place, as any other mistake.
    static juce::Result parseWhole (const juce::String& text, juce::var& result);

    // True when arrays and objects nest deeper than the given number of levels inside the value.
    static bool nestsDeeperThan (const juce::var& value, int levels);

    // Where the prepared text and the text as written line up again after a part that prepare() wrote
    // differently: offsets from here on differ by the same amount in both.
    struct Shift
    {
        size_t prepared, written;
    };

    // The text as JUCE's parser (and CJSONParser, which reads the same) may take it: nesting checked, risky
    // numbers rewritten, escaped surrogate pairs joined. Fails with the reason.
    static juce::Result prepare (const juce::String& text, std::string& prepared);
    // Notes the large containers near the top in `spans` when given (see CJSONParser::Span), and in
    // `shifts` where the prepared text's offsets move against the written text's. The text ends with the
    // first container that closes at the top (the parser reads no further): `valueEnd`, when given, is the
    // offset just past it in the written text, or numBytes when none closes.
    static juce::Result prepare (const char* utf8, size_t numBytes, std::string& prepared,
                                 std::vector<CJSONParser::Span>* spans = nullptr, std::vector<Shift>* shifts = nullptr,
                                 size_t* valueEnd = nullptr);

    // "line:column: " of a byte offset into UTF-8 text, counting characters from 1 as JUCE's parser does.
    static juce::String lineAndColumn (const char* utf8, size_t offset);
    static Place placeOf (const char* utf8, size_t offset);

private:
    // Text known to be valid UTF-8 without NUL bytes.
    static juce::Result parseValidUTF8 (const char* utf8, size_t numBytes, juce::var& result, Place* textAfterEnd);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CJSONText)
};
