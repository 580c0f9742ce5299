/*
 * Turns JSON vars into numbers without undefined casts. readDouble is the common gate and admits
 * only finite values; readInt, readIntInRange and readFloat build on it and clamp or refuse a
 * value before any cast. Int vars skip the double path, so a 64-bit value is compared exactly.
 * readLeadingInt reads text by hand with a saturating total.
 */
#include "JSONNumbers.h"

#include <cmath>
#include <cstdlib>

namespace JSONNumbers
{
namespace
{
bool looksLikeANumber (const juce::String& text)
{
    // This is only a cheap filter: text such as "1-2" passes it, and strtod then reads just its
    // leading "1".
    const auto trimmed = text.trim();
    return trimmed.isNotEmpty() && trimmed.containsOnly ("0123456789+-.eE")
           && trimmed.containsAnyOf ("0123456789");
}
} // namespace

std::optional<double> readDouble (const juce::var& value)
{
    double number = 0.0;
    // A bool converts to 1.0 or 0.0.
    if (value.isInt() || value.isInt64() || value.isDouble() || value.isBool())
        number = static_cast<double> (value);
    else if (value.isString() && looksLikeANumber (value.toString()))
        // The C library's reader: JUCE's overflows an int on an exponent of many digits ("1e4049999999").
        number = std::strtod (value.toString().trim().toRawUTF8(), nullptr);
    else
        return std::nullopt;

    // strtod gives infinity for "1e999", which is refused here like NaN.
    if (! std::isfinite (number))
        return std::nullopt;
    return number;
}

int readInt (const juce::var& value, int fallback, int minValue, int maxValue)
{
    // Whole ints are read as they are, so a 64-bit value is never rounded through a double first.
    if (value.isInt() || value.isInt64())
        return (int) juce::jlimit ((juce::int64) minValue, (juce::int64) maxValue, static_cast<juce::int64> (value));

    const auto number = readDouble (value);
    if (! number)
        return fallback;
    // The double is clamped before the cast, so the cast is defined. For example, 3.9 gives 3,
    // -2.5 gives -2, and 1e20 gives maxValue.
    return (int) juce::jlimit ((double) minValue, (double) maxValue, std::trunc (*number));
}

std::optional<int> readIntInRange (const juce::var& value, int minValue, int maxValue)
{
    if (value.isInt() || value.isInt64())
    {
        const auto whole = static_cast<juce::int64> (value);
        // The comparison is done in int64, so a 64-bit value outside int is refused rather than
        // wrapped.
        if (whole < minValue || whole > maxValue)
            return std::nullopt;
        return (int) whole;
    }

    const auto number = readDouble (value);
    if (! number)
        return std::nullopt;
    const auto whole = std::trunc (*number);
    // The range is checked on the double, before any cast to int.
    if (whole < (double) minValue || whole > (double) maxValue)
        return std::nullopt;
    return (int) whole;
}

int readLeadingInt (const juce::String& text, int minValue, int maxValue)
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    const bool negative = *p == '-';
    if (negative)
        ++p;

    // Saturates well beyond the int range, so any run of digits stays inside int64.
    juce::int64 magnitude = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        magnitude = juce::jmin ((juce::int64) 1 << 40, magnitude * 10 + (juce::int64) (*p - '0'));

    // A magnitude of at most 2^40 negates without overflow.
    const auto value = negative ? -magnitude : magnitude;
    return (int) juce::jlimit ((juce::int64) minValue, (juce::int64) maxValue, value);
}

float readFloat (const juce::var& value, float fallback, float minValue, float maxValue)
{
    const auto number = readDouble (value);
    if (! number)
        return fallback;
    return (float) juce::jlimit ((double) minValue, (double) maxValue, *number);
}
} // namespace JSONNumbers
