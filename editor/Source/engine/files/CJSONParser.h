#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <unordered_map>
#include <vector>

// Turns JSON text that CJSONText has prepared (numbers made safe, valid UTF-8 ending in a NUL)
// into the juce::var that juce::JSON::parse gives for it, with the same values, quirks and error texts,
// but several times faster on large projects: it reads bytes instead of decoded characters and makes
// each property name's Identifier once per parse, instead of once per property in JUCE's locked pool.
class CJSONParser
{
public:
    // A container of the text, from its opening bracket up to just past its closing one, as
    // CJSONText::prepare notes them: only large ones in the second and third level (the top container is
    // the first), where a project keeps its bulk (cue lists, their cues).
    struct Span
    {
        size_t open, end;
        int depth;

        static constexpr int deepest = 3;
        static constexpr size_t minimumBytes = 64 * 1024;
    };

    // Where a refused text went wrong: a byte offset into the text, and why (without the position).
    struct Failure
    {
        size_t offset = 0;
        juce::String message;
    };

    // As juce::JSON::parse: an object or an array (void for blank text); anything after it is ignored.
    // Given the large containers of a large text, reads them on several threads; the value and any error
    // are the same as read in one go. On refusal, `failure` (when given) says where in the text.
    static juce::Result parse (const char* nulTerminatedUTF8, juce::var& result, std::vector<Span> spans = {},
                               Failure* failure = nullptr);

private:
    explicit CJSONParser (const char* text);

    // Reads the text with the spans' containers parsed side by side; false when that cannot give the
    // value read in one go would give (the caller then reads in one go, which also finds the error).
    static bool parseInParallel (const char* text, std::vector<Span> spans, juce::var& result);
    // The frame of a parallel read: a span's container that the threads read becomes a placeholder.
    struct Placeholder;
    bool deferSpan (juce::var& result);
    static void fillPlaceholders (juce::var& container, const std::vector<juce::var>& parsed, int levels);

    bool parseObjectOrArray (juce::var& result);
    bool parseAny (juce::var& result);
    bool parseObject (juce::var& result);
    bool parseArray (juce::var& result);
    bool parseNumber (bool isNegative, juce::var& result);
    // After a member or an element: a comma, the container's closing bracket, or the error.
    enum class Next { more, closed, failed };
    Next afterItem (char closing, const char* error);
    // Reads up to the closing quote into `text` (UTF-8 without the quotes).
    bool parseString (char quote, std::string& text);
    // The name after an opening quote; null on an error or an empty name.
    const juce::Identifier* propertyName();

    void skipWhitespace();
    bool fail (const char* message, const char* location);

    const char* const start;
    const char* at;
    Failure error;
    bool failed = false;
    int depth = 0;
    std::string scratch;
    std::unordered_map<std::string, juce::Identifier> names;

    // Set only in the frame of a parallel read: the spans read elsewhere, sorted, and how many so far.
    const std::vector<Span>* deferred = nullptr;
    size_t numDeferred = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CJSONParser)
};
