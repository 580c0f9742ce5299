#include "CNumberListRule.h"

CNumberListRule::CNumberListRule (juce::String name, juce::String howToType, juce::String separatorCharacters,
                                  double lowest, double highest, bool whole)
    : fieldName (std::move (name)), usage (std::move (howToType)), separators (std::move (separatorCharacters)),
      minimum (lowest), maximum (highest), wholeNumbers (whole)
{
}

bool CNumberListRule::isNumber (const juce::String& piece) const
{
    // Digits with at most one point and at least one digit: no sign, exponent or other text.
    const juce::String allowed = wholeNumbers ? "0123456789" : "0123456789.";
    return piece.containsAnyOf ("0123456789") && piece.containsOnly (allowed)
           && piece.indexOfChar ('.') == piece.lastIndexOfChar ('.');
}

juce::String CNumberListRule::refuse (const juce::String& what) const
{
    return fieldName + ": " + what + "; type " + usage + ".";
}

juce::String CNumberListRule::check (const juce::String& text) const
{
    const auto pieces = isList() ? juce::StringArray::fromTokens (text, separators, "")
                                 : juce::StringArray (text.trim());
    int numbers = 0;
    for (const auto& piece : pieces)
    {
        if (piece.isEmpty())
            continue;
        if (! isNumber (piece))
            return refuse ("\"" + piece + "\" is not " + (wholeNumbers ? "a whole number" : "a number"));
        const double value = piece.getDoubleValue();
        if (value < minimum)
            return refuse (piece + " is too small");
        if (value > maximum)
            return refuse (piece + " is too large");
        ++numbers;
    }
    if (numbers == 0 && ! isList())
        return refuse ("a number is needed");
    return {};
}
