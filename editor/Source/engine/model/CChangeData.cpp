/*
 * Keeps parameter changes per fixture in a vector of records. Each record holds its changes sorted
 * by type name, plus optional weak links to changes held elsewhere. A sorted index maps each
 * fixture id to the position of that id's first record. Edits end in modified(), which empties the
 * per-category fade, delay and curve caches and sends a change message; clear() does the same two
 * steps itself. Lookups go through the index, per-category queries walk every record through the
 * type table, and fromJSON rebuilds everything after clear().
 */
#include "CChangeData.h"

#include "CChangeDataSnapshot.h"
#include "CEngine.h"
#include "CFixture.h"
#include "CJSONSnapshot.h"
#include "CParameter.h"
#include "JSONNumbers.h"

namespace
{
// The types of a category in the fixed type order; built once, since the queries run for every view.
const juce::StringArray& typesOf (int category)
{
    // The table is built on first use. Slots 0 to 8 hold the categories and the last slot holds
    // all types.
    static const auto table = []
    {
        std::vector<juce::StringArray> lists;
        for (int c = 0; c <= 8; ++c)
            lists.push_back (CParameter::getTypesForCategory (c));
        lists.push_back (CParameter::getAllTypes());
        return lists;
    }();
    static const juce::StringArray none;

    if (category == CParameter::allCategories)
        return table.back();
    if (juce::isPositiveAndBelow (category, 9))
        return table[(size_t) category];
    return none;
}

bool isTimeInRange (float seconds)
{
    // NaN fails both comparisons, so it counts as out of range.
    return seconds >= 0.0f && seconds <= CChangeData::maxTime;
}

// The cache slot of a category: 0 to 8, and 9 for all; -1 for any other number, whose answers are not kept.
int categorySlot (int category)
{
    if (category == CParameter::allCategories)
        return 9;
    return juce::isPositiveAndBelow (category, 9) ? category : -1;
}

// The cached answer of the category, else compute()'s, kept for next time.
template <typename Cache, typename Compute>
auto cachedAnswer (Cache& cache, int category, Compute&& compute)
{
    const int slot = categorySlot (category);
    if (slot < 0)
        return compute();
    // The ten slots fit in the 16 bits of known; category 3, for example, uses bit 0x0008.
    const auto bit = (juce::uint16) (1u << slot);
    if ((cache.known & bit) == 0)
    {
        cache.values[(size_t) slot] = compute();
        cache.known |= bit;
    }
    return cache.values[(size_t) slot];
}

// Type names match by their text; the names of a show mostly share one pooled text, compared at once.
bool sameType (const juce::String& a, const juce::String& b)
{
    // Comparing pointers is only a shortcut; different buffers still fall back to comparing the
    // text.
    return a.getCharPointer() == b.getCharPointer() || a == b;
}
} // namespace

CChangeData::CChangeData() = default;

CChangeData::~CChangeData() = default;

// ---------------------------------------------------------------------------------------------------------
// Records

CParameterValueChange* CChangeData::FixtureChanges::find (const juce::String& type) const
{
    // This is a linear scan, not a binary search, so that it can use sameType's pointer shortcut.
    for (const auto& stored : changes)
        if (sameType (stored.type, type))
            return stored.change.get();
    return nullptr;
}

CChangeData::ChangeMap::iterator CChangeData::FixtureChanges::position (const juce::String& type)
{
    // This relies on changes staying sorted by juce::String's operator<, so every insert must take
    // its place from here.
    return std::lower_bound (changes.begin(), changes.end(), type,
                             [] (const StoredChange& stored, const juce::String& t) { return stored.type < t; });
}

namespace
{
auto firstRecordPosition (std::vector<std::pair<int, juce::uint32>>& index, int fixtureID)
{
    return std::lower_bound (index.begin(), index.end(), fixtureID,
                             [] (const std::pair<int, juce::uint32>& entry, int id) { return entry.first < id; });
}
} // namespace

CChangeData::FixtureChanges* CChangeData::firstRecordOf (int fixtureID) const
{
    // The index is only read here; the cast lets const lookups share the helper.
    auto& index = const_cast<std::vector<std::pair<int, juce::uint32>>&> (firstRecord);
    const auto found = firstRecordPosition (index, fixtureID);
    if (found == index.end() || found->first != fixtureID)
        return nullptr;
    // This is a pointer into the records vector, so any addRecord or deleteRecord may leave it
    // dangling.
    return const_cast<FixtureChanges*> (&records[found->second]);
}

CChangeData::FixtureChanges& CChangeData::addRecord (int fixtureID)
{
    const auto at = (juce::uint32) records.size();
    // Records mostly come in rising fixture order: those go on the end of the index.
    if (firstRecord.empty() || firstRecord.back().first < fixtureID)
        firstRecord.emplace_back (fixtureID, at);
    else if (const auto found = firstRecordPosition (firstRecord, fixtureID);
             found == firstRecord.end() || found->first != fixtureID) // keeps an earlier record of the id
        firstRecord.emplace (found, fixtureID, at);

    // The record lands at position at, matching the index entry. The emplace may reallocate and
    // move every earlier record.
    auto& record = records.emplace_back();
    record.fixtureID = fixtureID;
    return record;
}

void CChangeData::deleteRecord (FixtureChanges* record)
{
    const int fixtureID = record->fixtureID;
    const auto at = (juce::uint32) (record - records.data());
    records.erase (records.begin() + (std::ptrdiff_t) at);

    // Records after the erased one moved down by one, and so must their index entries.
    for (auto& entry : firstRecord)
        if (entry.second > at)
            --entry.second;

    // The erased record's own entry, if it had one, still holds at, because only larger positions
    // were lowered.
    const auto found = firstRecordPosition (firstRecord, fixtureID);
    if (found == firstRecord.end() || found->first != fixtureID || found->second != at)
        return; // not the first record of its id
    // A later record of the same id, if any, is now the first.
    for (auto r = (size_t) at; r < records.size(); ++r)
    {
        if (records[r].fixtureID == fixtureID)
        {
            found->second = (juce::uint32) r;
            return;
        }
    }
    firstRecord.erase (found);
}

void CChangeData::modified()
{
    clearCaches();
    sendChangeMessage();
}

void CChangeData::clearCaches() const
{
    fadeCache.known = 0;
    delayCache.known = 0;
    curveCache.known = 0;
}

void CChangeData::clear()
{
    clearCaches();
    records.clear();
    firstRecord.clear();
    sendChangeMessage();
}

// ---------------------------------------------------------------------------------------------------------
// Storing

void CChangeData::setChange (int fixtureID, const juce::String& type, const CParameterValueChange& change)
{
    auto* record = firstRecordOf (fixtureID);
    if (record == nullptr)
    {
        // Id 0 never gets a new record here, but an existing record of id 0, as fromJSON can make,
        // is still updated.
        if (fixtureID == 0)
            return;
        record = &addRecord (fixtureID);
    }

    const auto at = record->position (type);
    if (at != record->changes.end() && at->type == type)
        *at->change = change; // in place: weak references to it see the new content
    else
        record->changes.insert (at, { type, std::make_unique<CParameterValueChange> (change), CParameter::getTypeIndex (type) });

    modified();
}

void CChangeData::linkChange (int fixtureID, const juce::String& type, juce::WeakReference<CParameterValueChange> change)
{
    auto* record = firstRecordOf (fixtureID);
    if (record == nullptr)
    {
        if (fixtureID == 0)
            return;
        record = &addRecord (fixtureID);
    }

    if (record->links == nullptr)
        record->links = std::make_unique<LinkMap>();
    (*record->links)[type] = change;
    modified();
}

void CChangeData::removeChange (int fixtureID, const juce::String& type)
{
    // Id 0 is never edited here, although removeFixture can delete its record.
    if (fixtureID == 0)
        return;

    auto* record = firstRecordOf (fixtureID);
    if (record == nullptr)
        return;

    const auto at = record->position (type);
    if (at != record->changes.end() && at->type == type)
        record->changes.erase (at);
    if (record->links != nullptr)
        record->links->erase (type);

    // A record left with neither changes nor links is deleted.
    if (record->changes.empty() && ! record->hasLinks())
        deleteRecord (record);

    // A change message is sent even when nothing matched.
    modified();
}

void CChangeData::removeFixture (int fixtureID)
{
    auto* record = firstRecordOf (fixtureID);
    if (record == nullptr)
        return;

    // Only the id's first record is deleted; any later record of the same id moves up into the
    // index.
    deleteRecord (record);
    modified();
}

// ---------------------------------------------------------------------------------------------------------
// Lookups

CParameterValueChange* CChangeData::FixtureChanges::findOrLinked (const juce::String& type) const
{
    // A stored change takes precedence over a link of the same type.
    if (auto* stored = find (type))
        return stored;

    if (links != nullptr)
    {
        const auto link = links->find (type);
        if (link != links->end())
            return link->second.get();
    }
    return nullptr;
}

CParameterValueChange* CChangeData::FixtureChanges::findOrLinked (const juce::String& type, int typeIndex) const
{
    // Links may go null at any time: a record holding any is asked by name.
    if (typeIndex < 0 || hasLinks())
        return findOrLinked (type);

    // Keys match by exact name, as the named lookup does: a word that is no type has index -1.
    for (const auto& stored : changes)
        if (stored.typeIndex == typeIndex)
            return stored.change.get();
    return nullptr;
}

CParameterValueChange* CChangeData::RecordChanges::get (const juce::String& type, int typeIndex) const
{
    // A record that is null answers null for every type.
    return record != nullptr ? record->findOrLinked (type, typeIndex) : nullptr;
}

CParameterValueChange* CChangeData::getChangePointer (int fixtureID, const juce::String& type) const
{
    auto* record = firstRecordOf (fixtureID);
    return record != nullptr ? record->findOrLinked (type) : nullptr;
}

CParameterValueChange* CChangeData::getChangePointer (int fixtureID, const juce::String& type, int typeIndex) const
{
    auto* record = firstRecordOf (fixtureID);
    return record != nullptr ? record->findOrLinked (type, typeIndex) : nullptr;
}

juce::WeakReference<CParameterValueChange> CChangeData::getChange (int fixtureID, const juce::String& type) const
{
    return getChangePointer (fixtureID, type);
}

juce::WeakReference<CParameterValueChange> CChangeData::findChangeOfProfile (int profileID, const juce::String& type) const
{
    auto* engine = CEngine::getInstance();
    // Records are searched in stored order, and a profileID of zero or less matches any fixture
    // that still exists.
    for (auto& record : records)
    {
        auto* fixture = engine->getFixture (record.fixtureID).get();
        if (fixture == nullptr)
            continue;
        if (profileID <= 0 || fixture->getProfileID() == profileID)
            return getChange (record.fixtureID, type);
    }
    return nullptr;
}

juce::WeakReference<CParameterValueChange> CChangeData::findChange (int fixtureID, int profileID, const juce::String& type) const
{
    // The search order is this fixture, then the first fixture of the same profile, then the first
    // existing fixture of any profile.
    if (auto change = getChange (fixtureID, type))
        return change;
    if (auto change = findChangeOfProfile (profileID, type))
        return change;
    return findChangeOfProfile (0, type);
}

const CChangeData::ChangeMap* CChangeData::getFixtureChanges (int fixtureID) const
{
    auto* record = firstRecordOf (fixtureID);
    return record != nullptr ? &record->changes : nullptr;
}

juce::Array<juce::WeakReference<CFixture>> CChangeData::getFixtures() const
{
    auto* engine = CEngine::getInstance();
    juce::Array<juce::WeakReference<CFixture>> result;
    result.ensureStorageAllocated ((int) records.size());
    // There is one entry per record, so a repeated id appears twice, and a fixture the engine no
    // longer has gives a null reference.
    for (auto& record : records)
        result.add (engine->getFixture (record.fixtureID));
    return result;
}

juce::Array<int> CChangeData::getFixtureIDs() const
{
    juce::Array<int> result;
    result.ensureStorageAllocated ((int) records.size());
    for (auto& record : records)
        result.add (record.fixtureID);
    return result;
}

// ---------------------------------------------------------------------------------------------------------
// Merging

void CChangeData::mergeFrom (const CChangeData& other, const juce::Array<int>& categories, float delayTime, float fadeTime)
{
    // Merging into itself would call setChange on records while they are being iterated.
    if (&other == this)
        return;

    auto* engine = CEngine::getInstance();

    for (auto& record : other.records)
    {
        // Changes of fixtures the engine no longer has are dropped.
        if (engine->getFixture (record.fixtureID) == nullptr)
            continue;

        for (auto& stored : record.changes)
        {
            // An empty category list takes every category.
            if (! categories.isEmpty() && ! categories.contains (CParameter::getCategory (stored.type)))
                continue;
            if (stored.change->getSubTypeWord().is (CSourceWord::effect))
                continue;

            CParameterValueChange copy (*stored.change);
            // A negative time keeps the change's own times. For example, a delayTime of -1 and a
            // fadeTime of 2 leave the delays alone and set both fades to 2.
            if (delayTime >= 0.0f)
            {
                copy.setDelayInTime (delayTime);
                copy.setDelayOutTime (delayTime);
            }
            if (fadeTime >= 0.0f)
            {
                copy.setFadeInTime (fadeTime);
                copy.setFadeOutTime (fadeTime);
            }
            // Each setChange sends its own change message.
            setChange (record.fixtureID, stored.type, copy);
        }
    }

    clearCaches();
}

void CChangeData::copyFrom (const CChangeData& other)
{
    // The round trip through JSON gives independent copies. Links are not written by toJSON, so
    // they are not copied.
    if (&other != this)
        fromJSON (other.toJSON());
}

// ---------------------------------------------------------------------------------------------------------
// Per-category times and curves

template <class Function>
void CChangeData::forEachChangeOf (int category, Function&& f) const
{
    // Each record is visited through getChangePointer, which looks up its id's first record.
    // Linked changes are visited as well, and a repeated id visits the same changes again.
    const auto& types = typesOf (category);
    for (auto& record : records)
        for (const auto& type : types)
            if (auto* change = getChangePointer (record.fixtureID, type))
                f (*change);
}

float CChangeData::getFadeTime (int category) const
{
    return cachedAnswer (fadeCache, category, [this, category]
    {
        // The answer is -1 when the category has no change, else the largest in or out time. Fades
        // of 1/3 and 2/2 give 3.
        float result = -1.0f;
        forEachChangeOf (category, [&result] (const CParameterValueChange& c)
                         { result = juce::jmax (result, c.getFadeInTime(), c.getFadeOutTime()); });
        return result;
    });
}

float CChangeData::getDelayTime (int category) const
{
    return cachedAnswer (delayCache, category, [this, category]
    {
        float result = -1.0f;
        forEachChangeOf (category, [&result] (const CParameterValueChange& c)
                         { result = juce::jmax (result, c.getDelayInTime(), c.getDelayOutTime()); });
        return result;
    });
}

int CChangeData::getCurve (int category) const
{
    return cachedAnswer (curveCache, category, [this, category]
    {
        // The curve of the first change, in record then type order, or 0 when there is none.
        int result = 0;
        bool found = false;
        forEachChangeOf (category, [&] (const CParameterValueChange& c)
                         {
                             if (! found)
                                 result = c.getCurve();
                             found = true;
                         });
        return result;
    });
}

void CChangeData::setFadeTime (int category, float seconds)
{
    // A time outside 0 to maxTime is ignored, and no message is sent.
    if (! isTimeInRange (seconds))
        return;

    forEachChangeOf (category, [seconds] (CParameterValueChange& c)
                     {
                         c.setFadeInTime (seconds);
                         c.setFadeOutTime (seconds);
                     });
    // modified() empties the caches, so the next getFadeTime recomputes.
    modified();
}

void CChangeData::setDelayTime (int category, float seconds)
{
    if (! isTimeInRange (seconds))
        return;

    forEachChangeOf (category, [seconds] (CParameterValueChange& c)
                     {
                         c.setDelayInTime (seconds);
                         c.setDelayOutTime (seconds);
                     });
    modified();
}

void CChangeData::setCurve (int category, int curve)
{
    // The curve is not range-checked, and a change message is sent even when the category had no
    // changes.
    forEachChangeOf (category, [curve] (CParameterValueChange& c) { c.setCurve (curve); });
    modified();
}

// ---------------------------------------------------------------------------------------------------------
// JSON

juce::var CChangeData::toJSON() const
{
    // While a JSON snapshot is being taken, the var wraps a CChangeDataSnapshot instead of
    // building objects.
    if (CJSONSnapshot::isTaking())
        return juce::var (new CChangeDataSnapshot (*this));

    auto* object = new juce::DynamicObject();
    for (auto& record : records)
    {
        auto* changes = new juce::DynamicObject();
        for (auto& stored : record.changes)
            changes->setProperty (stored.type, stored.change->toJSON());
        // The fixture id becomes the property name. setProperty replaces an existing name, so a
        // later record of a repeated id overwrites the earlier one.
        object->setProperty (juce::String (record.fixtureID), juce::var (changes));
    }
    return juce::var (object);
}

void CChangeData::copyStoredChangesTo (CChangeDataSnapshot& snapshot) const
{
    // Everything is counted first, so the snapshot reserves its space once.
    size_t numChanges = 0;
    for (auto& record : records)
        numChanges += record.changes.size();
    snapshot.reserve (records.size(), numChanges);

    for (auto& record : records)
    {
        for (auto& stored : record.changes)
            snapshot.add (stored.type, *stored.change);
        // The second argument is true for a record that is not its id's first.
        snapshot.endRecord (record.fixtureID, firstRecordOf (record.fixtureID) != &record);
    }
}

bool CChangeData::fromJSON (const juce::var& json)
{
    // Clearing comes first, so input that is not an object leaves the data empty and a change
    // message sent.
    clear();

    auto* object = json.getDynamicObject();
    if (object == nullptr)
        return false;

    // The type names of a file are few: each one's index is looked up once.
    std::vector<std::pair<juce::String, int>> typeIndexes;
    // This is a linear cache, which suits the few type names a file has.
    const auto typeIndexOf = [&typeIndexes] (const juce::String& type)
    {
        for (const auto& [known, index] : typeIndexes)
            if (sameType (known, type))
                return index;
        typeIndexes.emplace_back (type, CParameter::getTypeIndex (type));
        return typeIndexes.back().second;
    };

    // Held exactly: a large show holds thousands of these.
    records.reserve ((size_t) object->getProperties().size());
    for (const auto& property : object->getProperties())
    {
        auto* changes = property.value.getDynamicObject();
        if (changes == nullptr)
            continue;

        // A key that is not a whole number in range names no fixture.
        auto& record = addRecord (JSONNumbers::readIntInRange (property.name.toString()).value_or (0));

        record.changes.reserve ((size_t) changes->getProperties().size());
        for (const auto& entry : changes->getProperties())
        {
            // A change that is not an object holds nothing worth keeping.
            if (entry.value.getDynamicObject() == nullptr)
                continue;
            // A key read twice keeps its last change, in the place of its name.
            const auto type = entry.name.toString();
            auto change = std::make_unique<CParameterValueChange> (entry.value);
            const auto at = record.position (type);
            if (at != record.changes.end() && at->type == type)
                at->change = std::move (change);
            else
                record.changes.insert (at, { type, std::move (change), typeIndexOf (type) });
        }
    }

    // This is a second change message after the one from clear(), and it empties the caches after
    // reading.
    modified();
    return true;
}
