#pragma once

#include "CIdentifiedObject.h"

// A named list of fixtures, stored from the programmer's selection and recalled into it. The list keeps
// its order and may name fixtures that have since been deleted. Message thread.
class CGroup : public CIdentifiedObject
{
public:
    explicit CGroup (int groupID);
    CGroup (int groupID, const juce::var& json);

    // "fixtureIDs" is text of ids separated by white space; pieces that are not an id above 0, and
    // repeats, are skipped. Always true.
    bool fromJSON (const juce::var json) override;
    juce::var toJSON() override;
    // The fixtures become those selected in the programmer, in selection order.
    void update() override;
    // Adds the group's fixtures to the programmer's selection.
    void activate() override;

    const juce::Array<int>& getFixtureIDs() const { return fixtureIDs; }

private:
    juce::Array<int> fixtureIDs;

    JUCE_DECLARE_WEAK_REFERENCEABLE (CGroup)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CGroup)
};
