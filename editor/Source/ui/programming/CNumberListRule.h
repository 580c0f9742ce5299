#pragma once

#include <juce_core/juce_core.h>

// What a text field of numbers accepts: one number or a list of them, whole or with a point, within a
// range. A refused text is never read as some number; the operator is told why it was refused.
class CNumberListRule
{
public:
    // fieldName and usage make the reason, for example "Phase" and "numbers from 0 to 1 (cycles), e.g. 0-0.5".
    // separators: the characters between the numbers of a list; none for one number.
    CNumberListRule (juce::String fieldName, juce::String usage, juce::String separators, double minimum,
                     double maximum, bool wholeNumbers);

    // Empty when the text is accepted (an empty list is); otherwise the reason it is refused.
    juce::String check (const juce::String& text) const;

private:
    bool isList() const { return separators.isNotEmpty(); }
    bool isNumber (const juce::String& piece) const;
    juce::String refuse (const juce::String& what) const;

    juce::String fieldName, usage, separators;
    double minimum, maximum;
    bool wholeNumbers;
};
