#pragma once

#include <juce_core/juce_core.h>

// A parameter of a fixture profile. The static operations hold the fixed vocabulary of parameter types
// and their categories (0 "Unknown", 1 "Dimmer" ... 8 "Control"; 99 means every category).
class CParameter
{
public:
    static constexpr int allCategories = 99;

    static int getCategory (const juce::String& type);
    static juce::StringArray getAllTypes();
    static juce::StringArray getTypesForCategory (int category);
    static juce::String getCategoryName (int category);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CParameter)
};
