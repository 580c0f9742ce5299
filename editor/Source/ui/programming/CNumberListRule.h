#pragma once

#include <juce_core/juce_core.h>

// What a text field of a list of numbers accepts: numbers with or without a point, within a range, between
// separators. A refused text is never read as some number; the operator is told why it was refused.
class CNumberListRule
{
public:
    // fieldName and usage make the reason, for example "Phase" and "numbers from 0 to 1 (cycles), e.g. 0-0.5".
    CNumberListRule (juce::String fieldName, juce::String usage, juce::String separators, double minimum, double maximum);

    // Empty when the text is accepted (an empty list is); otherwise the reason it is refused.
    juce::String check (const juce::String& text) const;

private:
    juce::String refuse (const juce::String& what) const;

    juce::String fieldName, usage, separators;
    double minimum, maximum;
};
