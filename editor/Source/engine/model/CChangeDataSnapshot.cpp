/*
 * Packs a CChangeData's stored changes into one flat vector of 32-bit words, then unpacks them one
 * at a time to write the JSON. CChangeData calls reserve, then add for each change and endRecord
 * after each fixture's record; writeCopiedJSON later walks the records, and unpack turns each
 * packed change back into a CStoredChange whose writeJSON gives the text. Type names, source words
 * of no known kind and effects sit in side vectors that the words index into. Both add and unpack
 * walk the fields through forEachField, so each field's mask bit and word position agree.
 */
#include "CChangeDataSnapshot.h"

#include "CChangeData.h"
#include "CJSONWriter.h"

#include <cstring>
#include <limits>
#include <type_traits>

namespace
{
// Calls field (value) for every field of the change that the file can hold, in one fixed order: packing
// and unpacking walk the same list.
template <typename Change, typename Visitor>
void forEachField (Change& change, Visitor&& field)
{
    // Each field takes one mask bit in this order, sourceID the lowest and effect the thirteenth,
    // so the list must stay within the 32 bits of a mask word.
    field (change.sourceID);
    field (change.sourceID2);
    field (change.sourceType);
    field (change.sourceSubType);
    field (change.priority);
    field (change.startValue);
    field (change.endValue);
    field (change.fadeInTime);
    field (change.fadeOutTime);
    field (change.delayInTime);
    field (change.delayOutTime);
    field (change.curve);
    field (change.effect);
}

// A field left unset reads back as zero or empty, which the file leaves out or writes alike.
bool isSet (int value) { return value != 0; }
bool isSet (float value) { return value != 0; }
bool isSet (const CSourceWord& word) { return ! word.is (CSourceWord::none); }
bool isSet (const juce::var& effect) { return ! effect.isVoid(); }

// Copying the bits keeps every float exact through a word, NaN included, and memcpy keeps this
// defined where a pointer cast would not.
juce::uint32 bitsOf (float value)
{
    juce::uint32 bits;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

float floatOf (juce::uint32 bits)
{
    float value;
    std::memcpy (&value, &bits, sizeof (value));
    return value;
}
} // namespace

CChangeDataSnapshot::CChangeDataSnapshot (const CChangeData& data)
{
    data.copyStoredChangesTo (*this);
}

void CChangeDataSnapshot::reserve (size_t numRecords, size_t numChanges)
{
    records.reserve (numRecords);
    // The fields, the type and one value: a change that sets one field.
    words.reserve (numChanges * 3);
}

juce::uint32 CChangeDataSnapshot::indexOfType (const juce::String& type)
{
    // A show's changes share a few type texts: the same text is mostly the very same string.
    for (size_t i = types.size(); i-- > 0;)
        if (types[i].getCharPointer() == type.getCharPointer())
            return (juce::uint32) i;
    // An equal text held in a different string is still found here, so each distinct type text is
    // kept once.
    for (size_t i = 0; i < types.size(); ++i)
        if (types[i] == type)
            return (juce::uint32) i;
    types.push_back (type);
    return (juce::uint32) (types.size() - 1);
}

juce::uint32 CChangeDataSnapshot::indexOfWord (const CSourceWord& word)
{
    // A known kind packs as its own number, below CSourceWord::other; any other word's text is
    // appended and packs as other plus its index, which is how unpack tells the two apart.
    // Repeated texts are not shared.
    if (! word.is (CSourceWord::other))
        return (juce::uint32) word.getKind();
    otherWords.push_back (word.getText());
    return (juce::uint32) CSourceWord::other + (juce::uint32) (otherWords.size() - 1);
}

juce::uint32 CChangeDataSnapshot::indexOfEffect (const juce::var& effect)
{
    // Each effect gets its own entry; equal effects are not shared.
    effects.push_back (effect);
    return (juce::uint32) (effects.size() - 1);
}

// Packs as mask, type index, then one word per set field. For example, a change that sets only
// startValue, the sixth field, gives mask 32, its type index and startValue's bits: three words,
// as reserve counts.
void CChangeDataSnapshot::add (const juce::String& type, const CParameterValueChange& change)
{
    const CStoredChange stored (change);
    const auto maskAt = words.size();
    // Placeholder: the mask is known only after every field is walked, so it is written back at
    // maskAt.
    words.push_back (0);
    words.push_back (indexOfType (type));
    juce::uint32 mask = 0, bit = 1;
    forEachField (stored, [&] (const auto& value)
    {
        if (isSet (value))
        {
            mask |= bit;
            using Value = std::decay_t<decltype (value)>;
            if constexpr (std::is_same_v<Value, int>)
                words.push_back ((juce::uint32) value);
            else if constexpr (std::is_same_v<Value, float>)
                words.push_back (bitsOf (value));
            else if constexpr (std::is_same_v<Value, CSourceWord>)
                words.push_back (indexOfWord (value));
            else
                words.push_back (indexOfEffect (value));
        }
        bit <<= 1;
    });
    words[maskAt] = mask;
}

size_t CChangeDataSnapshot::unpack (size_t at, const juce::String*& type, CStoredChange& change) const
{
    // at must point at a change's mask word. The type pointer refers into types and lives as long
    // as the snapshot; fields whose bit is clear keep whatever change already held.
    const auto mask = words[at++];
    type = &types[words[at++]];
    juce::uint32 bit = 1;
    forEachField (change, [&] (auto& value)
    {
        if ((mask & bit) != 0)
        {
            const auto word = words[at++];
            using Value = std::decay_t<decltype (value)>;
            if constexpr (std::is_same_v<Value, int>)
                value = (int) word;
            else if constexpr (std::is_same_v<Value, float>)
                value = floatOf (word);
            else if constexpr (std::is_same_v<Value, CSourceWord>)
                value = word < (juce::uint32) CSourceWord::other ? CSourceWord ((CSourceWord::Kind) word)
                                                                 : CSourceWord (otherWords[word - CSourceWord::other]);
            else
                value = effects[word];
        }
        bit <<= 1;
    });
    return at;
}

void CChangeDataSnapshot::endRecord (int fixtureID, bool fixtureSeenBefore)
{
    // A snapshot of four billion words would be a show far beyond any memory it could be held in.
    jassert (words.size() < (size_t) std::numeric_limits<juce::uint32>::max());
    // The record spans from the end of the previous record to the current end of words.
    const Record record { fixtureID, recordStart, (juce::uint32) words.size() };
    recordStart = record.end;
    // A repeated fixture's earlier record takes the new span in its old place; the words of the
    // old span stay in words but are no longer written.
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
        for (size_t at = record.begin; at < record.end;)
        {
            const bool first = at == record.begin;
            const juce::String* type = nullptr;
            CStoredChange change;
            at = unpack (at, type, change);
            CJSONWriter::writeKey (out, *type, first, recordIndent, allOnOneLine);
            change.writeJSON (out, changeIndent, allOnOneLine, maximumDecimalPlaces);
        }
        // A record with no stored changes closes as an empty object, as toJSON writes a record
        // holding only links.
        CJSONWriter::endObject (out, record.begin == record.end, recordIndent, allOnOneLine);
    }
    CJSONWriter::endObject (out, records.empty(), indentLevel, allOnOneLine);
}
