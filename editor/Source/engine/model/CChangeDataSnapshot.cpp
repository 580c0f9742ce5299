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
    // The layout CJSONWriter gives an object of these records.
    constexpr int indentSize = 2;
    out << '{';
    if (! allOnOneLine)
        out << juce::newLine;

    for (size_t i = 0; i < records.size(); ++i)
    {
        const auto& record = records[i];
        if (! allOnOneLine)
            out.writeRepeatedByte (' ', (size_t) (indentLevel + indentSize));
        out << '"' << juce::String (record.fixtureID) << "\": ";

        juce::DynamicObject::Ptr changes (new juce::DynamicObject());
        for (size_t k = record.begin; k < record.end; ++k)
            changes->setProperty (this->changes[k].first, this->changes[k].second.toJSON());
        CJSONWriter::write (out, juce::var (changes.get()), indentLevel + indentSize, allOnOneLine, maximumDecimalPlaces);

        if (i + 1 < records.size())
        {
            if (allOnOneLine)
                out << ", ";
            else
                out << ',' << juce::newLine;
        }
        else if (! allOnOneLine)
        {
            out << juce::newLine;
        }
    }

    if (! allOnOneLine)
        out.writeRepeatedByte (' ', (size_t) indentLevel);
    out << '}';
}
