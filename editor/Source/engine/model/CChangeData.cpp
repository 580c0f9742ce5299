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
    return seconds >= 0.0f && seconds <= CChangeData::maxTime;
}
} // namespace

CChangeData::CChangeData() = default;

CChangeData::~CChangeData() = default;

// ---------------------------------------------------------------------------------------------------------
// Records

CChangeData::FixtureChanges* CChangeData::firstRecordOf (int fixtureID) const
{
    const auto found = firstRecord.find (fixtureID);
    return found != firstRecord.end() ? found->second : nullptr;
}

void CChangeData::addRecord (std::unique_ptr<FixtureChanges> record)
{
    firstRecord.emplace (record->fixtureID, record.get()); // keeps an earlier record of the id
    records.push_back (std::move (record));
}

void CChangeData::deleteRecord (FixtureChanges* record)
{
    const int fixtureID = record->fixtureID;
    records.erase (std::find_if (records.begin(), records.end(),
                                 [record] (const auto& r) { return r.get() == record; }));

    firstRecord.erase (fixtureID);
    for (auto& r : records)
    {
        if (r->fixtureID == fixtureID)
        {
            firstRecord.emplace (fixtureID, r.get());
            break;
        }
    }
}

void CChangeData::rebuildIndex()
{
    firstRecord.clear();
    for (auto& r : records)
        firstRecord.emplace (r->fixtureID, r.get());
}

void CChangeData::modified()
{
    clearCaches();
    sendChangeMessage();
}

void CChangeData::clearCaches() const
{
    ++generation;
    fadeCache.clear();
    delayCache.clear();
    curveCache.clear();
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
        if (fixtureID == 0)
            return;
        auto created = std::make_unique<FixtureChanges>();
        created->fixtureID = fixtureID;
        record = created.get();
        addRecord (std::move (created));
    }

    auto& stored = record->changes[type];
    if (stored != nullptr)
        *stored = change; // in place: weak references to it see the new content
    else
        stored = std::make_unique<CParameterValueChange> (change);

    modified();
}

void CChangeData::linkChange (int fixtureID, const juce::String& type, juce::WeakReference<CParameterValueChange> change)
{
    auto* record = firstRecordOf (fixtureID);
    if (record == nullptr)
    {
        if (fixtureID == 0)
            return;
        auto created = std::make_unique<FixtureChanges>();
        created->fixtureID = fixtureID;
        record = created.get();
        addRecord (std::move (created));
    }

    record->links[type] = change;
    modified();
}

void CChangeData::removeChange (int fixtureID, const juce::String& type)
{
    if (fixtureID == 0)
        return;

    auto* record = firstRecordOf (fixtureID);
    if (record == nullptr)
        return;

    record->changes.erase (type);
    record->links.erase (type);

    if (record->changes.empty() && record->links.empty())
        deleteRecord (record);

    modified();
}

void CChangeData::removeFixture (int fixtureID)
{
    auto* record = firstRecordOf (fixtureID);
    if (record == nullptr)
        return;

    deleteRecord (record);
    modified();
}

// ---------------------------------------------------------------------------------------------------------
// Lookups

CParameterValueChange* CChangeData::getChangePointer (int fixtureID, const juce::String& type) const
{
    auto* record = firstRecordOf (fixtureID);
    if (record == nullptr)
        return nullptr;

    const auto stored = record->changes.find (type);
    if (stored != record->changes.end())
        return stored->second.get();

    const auto link = record->links.find (type);
    if (link != record->links.end())
        return link->second.get();

    return nullptr;
}

CParameterValueChange* CChangeData::getChangePointer (int fixtureID, const juce::String& type, int typeIndex) const
{
    auto* record = firstRecordOf (fixtureID);
    if (record == nullptr)
        return nullptr;

    // Links may go null at any time: a record holding any is asked by name.
    if (typeIndex < 0 || ! record->links.empty())
        return getChangePointer (fixtureID, type);

    if (record->indexedAt != generation)
    {
        record->byTypeIndex.clear();
        for (const auto& [name, change] : record->changes)
        {
            // Keys match by exact name, as the named lookup does: a word that is no type matches nothing.
            const int index = CParameter::getTypeIndex (name);
            if (index >= 0)
                record->byTypeIndex.emplace_back (index, change.get());
        }
        record->indexedAt = generation;
    }

    for (const auto& [index, change] : record->byTypeIndex)
        if (index == typeIndex)
            return change;
    return nullptr;
}

juce::WeakReference<CParameterValueChange> CChangeData::getChange (int fixtureID, const juce::String& type) const
{
    return getChangePointer (fixtureID, type);
}

juce::WeakReference<CParameterValueChange> CChangeData::findChangeOfProfile (int profileID, const juce::String& type) const
{
    auto* engine = CEngine::getInstance();
    for (auto& record : records)
    {
        auto* fixture = engine->getFixture (record->fixtureID).get();
        if (fixture == nullptr)
            continue;
        if (profileID <= 0 || fixture->getProfileID() == profileID)
            return getChange (record->fixtureID, type);
    }
    return nullptr;
}

juce::WeakReference<CParameterValueChange> CChangeData::findChange (int fixtureID, int profileID, const juce::String& type) const
{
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
    for (auto& record : records)
        result.add (engine->getFixture (record->fixtureID));
    return result;
}

juce::Array<int> CChangeData::getFixtureIDs() const
{
    juce::Array<int> result;
    result.ensureStorageAllocated ((int) records.size());
    for (auto& record : records)
        result.add (record->fixtureID);
    return result;
}

// ---------------------------------------------------------------------------------------------------------
// Merging

void CChangeData::mergeFrom (const CChangeData& other, const juce::Array<int>& categories, float delayTime, float fadeTime)
{
    if (&other == this)
        return;

    auto* engine = CEngine::getInstance();

    for (auto& record : other.records)
    {
        if (engine->getFixture (record->fixtureID) == nullptr)
            continue;

        for (auto& [type, change] : record->changes)
        {
            if (! categories.isEmpty() && ! categories.contains (CParameter::getCategory (type)))
                continue;
            if (change->getSubTypeWord().is (CSourceWord::effect))
                continue;

            CParameterValueChange copy (*change);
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
            setChange (record->fixtureID, type, copy);
        }
    }

    clearCaches();
}

void CChangeData::copyFrom (const CChangeData& other)
{
    if (&other != this)
        fromJSON (other.toJSON());
}

// ---------------------------------------------------------------------------------------------------------
// Per-category times and curves

template <class Function>
void CChangeData::forEachChangeOf (int category, Function&& f) const
{
    const auto& types = typesOf (category);
    for (auto& record : records)
        for (const auto& type : types)
            if (auto* change = getChangePointer (record->fixtureID, type))
                f (*change);
}

float CChangeData::getFadeTime (int category) const
{
    if (fadeCache.contains (category))
        return fadeCache[category];

    float result = -1.0f;
    forEachChangeOf (category, [&result] (const CParameterValueChange& c)
                     { result = juce::jmax (result, c.getFadeInTime(), c.getFadeOutTime()); });
    fadeCache.set (category, result);
    return result;
}

float CChangeData::getDelayTime (int category) const
{
    if (delayCache.contains (category))
        return delayCache[category];

    float result = -1.0f;
    forEachChangeOf (category, [&result] (const CParameterValueChange& c)
                     { result = juce::jmax (result, c.getDelayInTime(), c.getDelayOutTime()); });
    delayCache.set (category, result);
    return result;
}

int CChangeData::getCurve (int category) const
{
    if (curveCache.contains (category))
        return curveCache[category];

    int result = 0;
    bool found = false;
    forEachChangeOf (category, [&] (const CParameterValueChange& c)
                     {
                         if (! found)
                             result = c.getCurve();
                         found = true;
                     });
    curveCache.set (category, result);
    return result;
}

void CChangeData::setFadeTime (int category, float seconds)
{
    if (! isTimeInRange (seconds))
        return;

    forEachChangeOf (category, [seconds] (CParameterValueChange& c)
                     {
                         c.setFadeInTime (seconds);
                         c.setFadeOutTime (seconds);
                     });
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
    forEachChangeOf (category, [curve] (CParameterValueChange& c) { c.setCurve (curve); });
    modified();
}

// ---------------------------------------------------------------------------------------------------------
// JSON

juce::var CChangeData::toJSON() const
{
    if (CJSONSnapshot::isTaking())
        return juce::var (new CChangeDataSnapshot (*this));

    auto* object = new juce::DynamicObject();
    for (auto& record : records)
    {
        auto* changes = new juce::DynamicObject();
        for (auto& [type, change] : record->changes)
            changes->setProperty (type, change->toJSON());
        object->setProperty (juce::String (record->fixtureID), juce::var (changes));
    }
    return juce::var (object);
}

void CChangeData::copyStoredChangesTo (CChangeDataSnapshot& snapshot) const
{
    size_t numChanges = 0;
    for (auto& record : records)
        numChanges += record->changes.size();
    snapshot.reserve (records.size(), numChanges);

    for (auto& record : records)
    {
        for (auto& [type, change] : record->changes)
            snapshot.add (type, *change);
        snapshot.endRecord (record->fixtureID, firstRecordOf (record->fixtureID) != record.get());
    }
}

bool CChangeData::fromJSON (const juce::var& json)
{
    clear();

    auto* object = json.getDynamicObject();
    if (object == nullptr)
        return false;

    for (const auto& property : object->getProperties())
    {
        auto* changes = property.value.getDynamicObject();
        if (changes == nullptr)
            continue;

        auto record = std::make_unique<FixtureChanges>();
        // A key that is not a whole number in range names no fixture.
        record->fixtureID = JSONNumbers::readIntInRange (property.name.toString()).value_or (0);

        for (const auto& entry : changes->getProperties())
        {
            // A change that is not an object holds nothing worth keeping.
            if (entry.value.getDynamicObject() == nullptr)
                continue;
            record->changes[entry.name.toString()] = std::make_unique<CParameterValueChange> (entry.value);
        }

        addRecord (std::move (record));
    }

    modified();
    return true;
}
