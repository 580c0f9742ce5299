#pragma once

#include "CDeferredJSONObject.h"
#include "CStoredChange.h"

#include <vector>

class CChangeData;

// A copy of a CChangeData's stored changes, taken on the message thread for a save and written as the
// same JSON CChangeData::toJSON gives, later and on the save worker. A large show's cues hold hundreds of
// thousands of changes: copying them into one block is quick, building and writing their objects is not.
class CChangeDataSnapshot : public CDeferredJSONObject
{
public:
    explicit CChangeDataSnapshot (const CChangeData& data);

    void writeCopiedJSON (juce::OutputStream& out, int indentLevel, bool allOnOneLine,
                          int maximumDecimalPlaces) const override;

    // Filled by CChangeData, one record after the other.
    void reserve (size_t numRecords, size_t numChanges);
    void add (const juce::String& type, const CParameterValueChange& change);
    // Closes the record of the changes added since the last one. Records are written in the order their
    // fixtures first appear: a record of a fixture seen before replaces that one's changes in its place,
    // as setting the same property twice does.
    void endRecord (int fixtureID, bool fixtureSeenBefore);

private:
    // A change is packed into words: which of its fields are set, its type's index in types, then one word
    // for each field that is set. Most changes set one value, so a large show's copy stays a few bytes
    // a change: the copy is fresh memory, and touching less of it is most of what a save's snapshot costs.
    juce::uint32 indexOfType (const juce::String& type);
    juce::uint32 indexOfWord (const CSourceWord& word);
    juce::uint32 indexOfEffect (const juce::var& effect);
    // Fills the change packed at this word and its type, and returns the word after it.
    size_t unpack (size_t at, const juce::String*& type, CStoredChange& change) const;

    struct Record
    {
        int fixtureID;
        juce::uint32 begin, end;
    };
    std::vector<Record> records;
    std::vector<juce::uint32> words;
    std::vector<juce::String> types;
    // The words of source types that are none of the known ones, and effect units of changes' own.
    std::vector<juce::String> otherWords;
    std::vector<juce::var> effects;
    juce::uint32 recordStart = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CChangeDataSnapshot)
};
