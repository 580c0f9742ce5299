#pragma once

#include <juce_core/juce_core.h>

class CFixture;

// Orders fixtures for the fixture tables by one column, forwards or backwards. The column id is the
// 32-bit hash code of the column's title ("ID", "Universe", "Address", "Name", "Type", "Layer", "Select").
class CFixtureSorter
{
public:
    CFixtureSorter (int columnID, bool forwards);

    static int getColumnID (const juce::String& title) { return title.hashCode(); }

    // Negative, zero or positive; reversed when sorting backwards.
    int compareElements (CFixture* a, CFixture* b) const;

private:
    int columnID;
    bool forwards;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CFixtureSorter)
};
