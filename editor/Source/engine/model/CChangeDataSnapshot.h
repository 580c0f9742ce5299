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
    void add (const juce::String& type, const CParameterValueChange& change) { changes.emplace_back (type, CStoredChange (change)); }
    // Closes the record of the changes added since the last one. Records are written in the order their
    // fixtures first appear: a record of a fixture seen before replaces that one's changes in its place,
    // as setting the same property twice does.
    void endRecord (int fixtureID, bool fixtureSeenBefore);

private:
    struct Record
    {
        int fixtureID;
        size_t begin, end;
    };
    std::vector<Record> records;
    std::vector<std::pair<juce::String, CStoredChange>> changes;
    size_t recordStart = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CChangeDataSnapshot)
};
