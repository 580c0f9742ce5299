/*
 * Checks a text of numbers split by separator characters and returns the reason for the first
 * piece that is not plain digits or lies outside the range, built from the field name and the
 * usage text. An empty result means the whole text was accepted.
 */
#include "CNumberListRule.h"

namespace
{
// Digits with at most one point and at least one digit: no sign, exponent or other text.
bool isNumber (const juce::String& piece)
{
    // "1.5", ".5" and "5." pass; "-1", "1e3", "." and "1.2.3" fail.
    return piece.containsAnyOf ("0123456789") && piece.containsOnly ("0123456789.")
           && piece.indexOfChar ('.') == piece.lastIndexOfChar ('.');
}
} // namespace

CNumberListRule::CNumberListRule (juce::String name, juce::String howToType, juce::String separatorCharacters,
                                  double lowest, double highest)
    : fieldName (std::move (name)), usage (std::move (howToType)), separators (std::move (separatorCharacters)),
      minimum (lowest), maximum (highest)
{
}

juce::String CNumberListRule::refuse (const juce::String& what) const
{
    return fieldName + ": " + what + "; type " + usage + ".";
}

juce::String CNumberListRule::check (const juce::String& text) const
{
    for (const auto& piece : juce::StringArray::fromTokens (text, separators, ""))
    {
        // Empty pieces, such as the one between two separators in "0,,1", are skipped rather than
        // refused.
        if (piece.isEmpty())
            continue;
        if (! isNumber (piece))
            return refuse ("\"" + piece + "\" is not a number");
        const double value = piece.getDoubleValue();
        // Both ends are inclusive: from 0 to 1, "1" passes and "1.5" is too large.
        if (value < minimum)
            return refuse (piece + " is too small");
        if (value > maximum)
            return refuse (piece + " is too large");
    }
    return {};
}
