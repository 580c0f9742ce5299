#pragma once

#include <juce_core/juce_core.h>

// Writes values as JSON text in the layout juce::JSON gives (two-space indents, CR LF line ends, the
// same escapes), but with numbers as a person would write them: a double has at most the given number of
// decimals and no trailing zeros (0.8, 1, 0.33333), so the float noise of the model's values never reaches
// a file and a value read and written again keeps its text. JUCE 7's own writer ignores its decimal places.
//
// Objects that write themselves (CDeferredJSONObject) are handed the stream; all others are walked here.
namespace CJSONWriter
{
constexpr int defaultDecimalPlaces = 5;

void write (juce::OutputStream& out, const juce::var& value, int indentLevel, bool allOnOneLine,
            int maximumDecimalPlaces = defaultDecimalPlaces);

juce::String toString (const juce::var& value, bool allOnOneLine,
                       int maximumDecimalPlaces = defaultDecimalPlaces);

// One number's text: rounded to the decimals, shortest form, "null" for NaN and infinity as JSON has no
// such numbers. A magnitude too large for the decimals to matter keeps its shortest exact form.
void writeNumber (juce::OutputStream& out, double value, int maximumDecimalPlaces = defaultDecimalPlaces);
juce::String numberToString (double value, int maximumDecimalPlaces = defaultDecimalPlaces);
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
