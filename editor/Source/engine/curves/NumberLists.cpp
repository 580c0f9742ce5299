/*
 * Converts number lists between arrays and text: dash-joined for the editor's fields, blank-joined
 * as properties of a JSON object, and a comma pair for points. Every piece read back goes through
 * JSONNumbers; interpolateArray samples a list at evenly spread positions.
 */
#include "NumberLists.h"

#include "JSONNumbers.h"

#include <cmath>
#include <cstdio>

namespace
{
juce::String formatNumber (const char* format, double value)
{
    char buffer[64];
    // 64 bytes hold any float written with "%.0f", since the largest has 39 digits.
    std::snprintf (buffer, sizeof (buffer), format, value);
    return buffer;
}

juce::StringArray splitKeepingEmptyPieces (const juce::var& object, const juce::Identifier& name)
{
    return juce::StringArray::fromTokens (object[name].toString(), " ", "");
}

// A piece of a number list from a file: NaN, infinity and values beyond float read as 0 or the float's
// limit, never as a cast out of range.
float readFloatPiece (const juce::String& piece)
{
    return JSONNumbers::readFloat (juce::var (piece), 0.0f);
}
} // namespace

juce::String floatArrayToString (const juce::Array<float>& values)
{
    juce::StringArray pieces;
    for (auto v : values)
        // "%.0f" rather than an int cast: a whole float may lie far outside the int range.
        pieces.add (formatNumber (v == std::floor (v) ? "%.0f" : "%.2f", (double) v));
    return pieces.joinIntoString ("-");
}

juce::Array<float> stringToFloatArray (const juce::String& text)
{
    juce::Array<float> result;
    // Blanks and dashes both split, so "1--2" yields an empty middle piece, which is dropped here.
    for (const auto& piece : juce::StringArray::fromTokens (text, "- ", ""))
        if (piece.isNotEmpty())
            result.add (readFloatPiece (piece));
    return result;
}

float interpolateArray (const juce::Array<float>& values, int index, int count)
{
    if (index < 0 || index >= count)
        return 0.0f;

    // With values {0, 10} and count 5, index 2 gives f 0.5, pos 0.5, i 0 and the result 5; index 4
    // gives pos 1, i 1 and the result 10. A count of 1 maps index 0 to the first value.
    const float f = count >= 2 ? (float) index / (float) (count - 1) : 0.0f;
    const float pos = f * (float) (values.size() - 1);
    const int i = (int) std::floor (pos);
    const float a = values[i]; // 0 outside the array

    // The last value is returned as it is, so values[i + 1] is never read past the end.
    if (i < values.size() - 1)
        return a + (values[i + 1] - a) * (pos - (float) i);
    return a;
}

void setIntArrayProperty (juce::DynamicObject& object, const juce::Identifier& name, const juce::Array<int>& values)
{
    juce::StringArray pieces;
    for (auto v : values)
        pieces.add (juce::String (v));
    object.setProperty (name, pieces.joinIntoString (" "));
}

void setFloatArrayProperty (juce::DynamicObject& object, const juce::Identifier& name, const juce::Array<float>& values)
{
    juce::StringArray pieces;
    for (auto v : values)
        pieces.add (formatNumber ("%g", (double) v));
    object.setProperty (name, pieces.joinIntoString (" "));
}

juce::Array<int> getIntArrayProperty (const juce::var& object, const juce::Identifier& name)
{
    juce::Array<int> result;
    for (const auto& piece : splitKeepingEmptyPieces (object, name))
        result.add (JSONNumbers::readLeadingInt (piece));
    return result;
}

juce::Array<float> getFloatArrayProperty (const juce::var& object, const juce::Identifier& name)
{
    juce::Array<float> result;
    for (const auto& piece : splitKeepingEmptyPieces (object, name))
        result.add (readFloatPiece (piece));
    return result;
}

juce::Point<int> parsePoint (const juce::String& text)
{
    const auto pieces = juce::StringArray::fromTokens (text, ",", "");
    // "3,4" gives (3, 4); "3,4,5" or "3" give (0, 0).
    if (pieces.size() != 2)
        return {};
    return { JSONNumbers::readLeadingInt (pieces[0]), JSONNumbers::readLeadingInt (pieces[1]) };
}
