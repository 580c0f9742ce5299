#pragma once

#include <juce_core/juce_core.h>

#include <climits>
#include <optional>

// Reading numbers out of JSON values that came from a file, the network or a script. A JSON number can
// be anything a double holds (NaN, infinity, 1e300); casting such a value to int is undefined
// behaviour. Every reader of an integer or float field goes through these.
namespace JSONNumbers
{
// The field as a finite double: numbers, booleans and text that is wholly a number. Anything else
// (missing, NaN, infinity, objects, arrays, other text) gives nothing.
std::optional<double> readDouble (const juce::var& value);

// An integer field: a missing or unreadable value gives the fallback, a value outside min..max is
// clamped into it, and a fraction is rounded towards zero, as a plain cast would.
int readInt (const juce::var& value, int fallback, int minValue = INT_MIN, int maxValue = INT_MAX);

// The same, but a missing, unreadable or out-of-range value gives nothing: for fields such as ids, where a
// clamped value would name another object.
std::optional<int> readIntInRange (const juce::var& value, int minValue = INT_MIN, int maxValue = INT_MAX);

// A float field: a missing or unreadable value gives the fallback, others are clamped into min..max.
float readFloat (const juce::var& value, float fallback,
                 float minValue = std::numeric_limits<float>::lowest(),
                 float maxValue = std::numeric_limits<float>::max());

// The leading whole number of a text, read as juce::String::getIntValue reads it (blanks, a sign, digits;
// 0 when there are none), but clamped into min..max where getIntValue would wrap or overflow.
int readLeadingInt (const juce::String& text, int minValue = INT_MIN, int maxValue = INT_MAX);

// Orders two ints without subtracting (a - b overflows): -1, 0 or 1.
constexpr int compare (int a, int b) noexcept { return a < b ? -1 : (a > b ? 1 : 0); }
} // namespace JSONNumbers
