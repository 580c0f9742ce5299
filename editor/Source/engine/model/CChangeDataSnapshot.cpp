#include "CChangeDataSnapshot.h"

#include "CChangeData.h"
#include "CJSONWriter.h"

CChangeDataSnapshot::CChangeDataSnapshot (const CChangeData& data)
{
    data.copyStoredChangesTo (*this);
}

void CChangeDataSnapshot::reserve (size_t numRecords, size_t numChanges)
{
    records.reserve (numRecords);
    changes.reserve (numChanges);
}

void CChangeDataSnapshot::endRecord (int fixtureID, bool fixtureSeenBefore)
{
    const Record record { fixtureID, recordStart, changes.size() };
    recordStart = changes.size();
    if (fixtureSeenBefore)
        for (auto& earlier : records)
            if (earlier.fixtureID == fixtureID)
            {
                earlier = record;
                return;
            }
    records.push_back (record);
}

void CChangeDataSnapshot::writeCopiedJSON (juce::OutputStream& out, int indentLevel, bool allOnOneLine,
                                           int maximumDecimalPlaces) const
{
    // The text CJSONWriter gives the objects CChangeData::toJSON builds, written without building them.
    const int recordIndent = indentLevel + CJSONWriter::indentSize;
    const int changeIndent = recordIndent + CJSONWriter::indentSize;
    CJSONWriter::beginObject (out, allOnOneLine);
    for (size_t i = 0; i < records.size(); ++i)
    {
        const auto& record = records[i];
        CJSONWriter::writeKey (out, record.fixtureID, i == 0, indentLevel, allOnOneLine);
        CJSONWriter::beginObject (out, allOnOneLine);
        for (size_t k = record.begin; k < record.end; ++k)
        {
            CJSONWriter::writeKey (out, changes[k].first, k == record.begin, recordIndent, allOnOneLine);
            changes[k].second.writeJSON (out, changeIndent, allOnOneLine, maximumDecimalPlaces);
        }
        CJSONWriter::endObject (out, record.begin == record.end, recordIndent, allOnOneLine);
    }
    CJSONWriter::endObject (out, records.empty(), indentLevel, allOnOneLine);
}
