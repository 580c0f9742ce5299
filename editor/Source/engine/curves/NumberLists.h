#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

// Lists of numbers as text, for JSON and the effect editor's fields.

// Whole numbers as integers, others with exactly two decimals, joined with "-".
juce::String floatArrayToString (const juce::Array<float>& values);
// Splits at "-" and blanks, skipping empty pieces. A minus sign splits too, so negatives do not read back.
juce::Array<float> stringToFloatArray (const juce::String& text);

// The value at position index of count positions spread evenly over the values; 0 outside 0..count - 1.
float interpolateArray (const juce::Array<float>& values, int index, int count);

// Sets the property to the numbers joined with one blank.
void setIntArrayProperty (juce::DynamicObject& object, const juce::Identifier& name, const juce::Array<int>& values);
void setFloatArrayProperty (juce::DynamicObject& object, const juce::Identifier& name, const juce::Array<float>& values);

// Reads such a property back; an empty piece between two blanks reads as 0.
juce::Array<int> getIntArrayProperty (const juce::var& object, const juce::Identifier& name);
juce::Array<float> getFloatArrayProperty (const juce::var& object, const juce::Identifier& name);

// The point of a text of two integers separated by a comma; (0, 0) for any other form.
juce::Point<int> parsePoint (const juce::String& text);
