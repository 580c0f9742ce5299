#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <unordered_map>

// Turns JSON text that CJSONText has prepared (numbers made safe, valid UTF-8 ending in a NUL)
// into the juce::var that juce::JSON::parse gives for it, with the same values, quirks and error texts,
// but several times faster on large projects: it reads bytes instead of decoded characters and makes
// each property name's Identifier once per parse, instead of once per property in JUCE's locked pool.
class CJSONParser
{
public:
    // As juce::JSON::parse: an object or an array (void for blank text); anything after it is ignored.
    static juce::Result parse (const char* nulTerminatedUTF8, juce::var& result);

private:
    explicit CJSONParser (const char* text);

    bool parseObjectOrArray (juce::var& result);
    bool parseAny (juce::var& result);
    bool parseObject (juce::var& result);
    bool parseArray (juce::var& result);
    bool parseNumber (bool isNegative, juce::var& result);
    // Reads up to the closing quote into `text` (UTF-8 without the quotes).
    bool parseString (char quote, std::string& text);
    bool propertyName (juce::Identifier& name);

    void skipWhitespace();
    bool fail (const char* message, const char* location);

    const char* const start;
    const char* at;
    juce::String error;
    int depth = 0;
    std::string scratch;
    std::unordered_map<std::string, juce::Identifier> names;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CJSONParser)
};
