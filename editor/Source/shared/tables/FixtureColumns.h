#pragma once

#include <juce_core/juce_core.h>

// The titles of the fixture table columns, shared by the fixture list and the fixture settings. A column's
// id is its title's juce::String hash code; saved table headers hold these ids, so the titles never change.
namespace FixtureColumns
{
inline const juce::String select { "Select" };
inline const juce::String id { "ID" };
inline const juce::String name { "Name" };
inline const juce::String type { "Type" };
inline const juce::String universe { "Universe" };
inline const juce::String address { "Address" };
inline const juce::String layer { "Layer" };

inline int columnID (const juce::String& title) { return title.hashCode(); }
} // namespace FixtureColumns
