#pragma once

#include <juce_core/juce_core.h>

#include <unordered_map>

// Fills the members of one object as the JSON reader finds them, with the result of
// juce::NamedValueSet::set for each (names in the order first seen, a later duplicate's value replacing
// the earlier one in its place), but in constant time per member: set() compares the name with every
// member before it, so one object of n members cost n * n / 2 comparisons (minutes for a few hundred
// thousand).
class CJSONMembers
{
public:
    // The set must be empty and filled only through here while this lives.
    explicit CJSONMembers (juce::NamedValueSet& target);

    void set (const juce::Identifier& name, juce::var&& value);

private:
    // Below this many members a plain search is cheaper than keeping an index.
    static constexpr int indexFrom = 16;

    int indexOf (const juce::Identifier& name);

    juce::Array<juce::NamedValueSet::NamedValue>& members;
    // Names by the address of their text, which is what makes two Identifiers equal.
    std::unordered_map<const void*, int> index;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CJSONMembers)
};
