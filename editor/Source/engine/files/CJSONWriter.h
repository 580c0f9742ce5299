#pragma once

#include <juce_core/juce_core.h>

// Writes values as JSON text in the layout juce::JSON gives (two-space indents, CR LF line ends, the
// same escapes), but with numbers that read back to exactly the values written: each is the shortest text
// that does (0.8 for the float 0.8, not the 0.800000011920929 of the double it became), so a show opened,
// saved and opened again holds the same values and sends the same DMX. JUCE 7's own writer ignores its
// decimal places.
//
// Objects that write themselves (CDeferredJSONObject) are handed the stream; all others are walked here.
namespace CJSONWriter
{
// The number form of saved files: each number the shortest text that reads back to exactly its value.
// A count of 0 or more rounds each number to at most that many decimals instead, for texts that are
// read by people or peers rather than opened again.
constexpr int exactNumbers = -1;

void write (juce::OutputStream& out, const juce::var& value, int indentLevel, bool allOnOneLine,
            int maximumDecimalPlaces = exactNumbers);

juce::String toString (const juce::var& value, bool allOnOneLine,
                       int maximumDecimalPlaces = exactNumbers);

// One number's text, "null" for NaN and infinity as JSON has no such numbers. Exact: a whole number below
// 1e15 in its digits; a double that is a float (as the model's values are) in the float's shortest text
// unless the double's own has at most the nine digits a float needs; any other double in its shortest
// text; each in a form that JUCE's reader, and so the console's, reads exactly. Rounded: to the decimals,
// without trailing zeros. A magnitude of 1e15 or more keeps its shortest exact form either way.
void writeNumber (juce::OutputStream& out, double value, int maximumDecimalPlaces = exactNumbers);
juce::String numberToString (double value, int maximumDecimalPlaces = exactNumbers);
// A whole number's text, as juce::String gives it.
void writeInt (juce::OutputStream& out, int value);

// A text as a quoted JSON string, escaped as juce::JSON escapes it.
void writeString (juce::OutputStream& out, const juce::String& text);

// The pieces of an object's layout, for objects that write their members themselves: the opening brace,
// each member's key (after the separator from the one before), and the closing brace.
void beginObject (juce::OutputStream& out, bool allOnOneLine);
void writeKey (juce::OutputStream& out, const juce::String& key, bool first, int indentLevel, bool allOnOneLine);
// A key that is a whole number (a fixture's or a cue's id), written without making its text first.
void writeKey (juce::OutputStream& out, int key, bool first, int indentLevel, bool allOnOneLine);
void endObject (juce::OutputStream& out, bool empty, int indentLevel, bool allOnOneLine);

constexpr int indentSize = 2;
} // namespace CJSONWriter
