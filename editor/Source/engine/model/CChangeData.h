#pragma once

#include "CParameterValueChange.h"

#include <juce_events/juce_events.h>

#include <array>
#include <map>
#include <memory>
#include <vector>

class CChangeDataSnapshot;
class CFixture;

// Stored parameter changes per fixture and parameter type: the content of a cue, a preset and the
// programmer's snapshot. Besides stored copies, a fixture's record may hold links to live changes that
// sit on the fixtures' values, so that editing the data edits those changes. Every modification is
// announced through the (asynchronous, coalescing) change broadcaster. Message thread only.
class CChangeData : public juce::ChangeBroadcaster
{
public:
    // One stored change of a fixture's record. typeIndex is CParameter::getTypeIndex (type), kept so that
    // walks over a fixture's values find their changes by number.
    struct StoredChange
    {
        juce::String type;
        std::unique_ptr<CParameterValueChange> change;
        int typeIndex = -1;
    };
    // A record's stored changes in the order of their type names (juce::String's <), which is the order
    // a file holds them in. A vector: a show holds hundreds of thousands of these, one or a few a record.
    using ChangeMap = std::vector<StoredChange>;
    using LinkMap = std::map<juce::String, juce::WeakReference<CParameterValueChange>>;

    CChangeData();
    ~CChangeData() override;

    // Empties the data, then reads one record per property whose value is an object. False (and empty)
    // when the value is not an object.
    bool fromJSON (const juce::var& json);
    // Only stored changes are written; a record holding only links is written as an empty object. While
    // a CJSONSnapshot is taken, the object is a CChangeDataSnapshot that writes the same text later.
    juce::var toJSON() const;
    void copyStoredChangesTo (CChangeDataSnapshot& snapshot) const;
    // Replaces the content with the other's stored changes (links are not copied).
    void copyFrom (const CChangeData& other);

    void clear();
    bool isEmpty() const { return records.empty(); }
    // Whether some fixture has more than one record (getFixtures lists it more than once).
    bool hasRepeatedFixtures() const { return records.size() != firstRecord.size(); }

    // Store a copy of the change, or link a live one, for the fixture and type. Fixture id 0 never gets
    // a record of its own.
    void setChange (int fixtureID, const juce::String& type, const CParameterValueChange& change);
    void linkChange (int fixtureID, const juce::String& type, juce::WeakReference<CParameterValueChange> change);
    // Removes the stored change and the link of the type; a record left with neither goes too. A record
    // that still holds links is kept, since deleting it would lose them.
    void removeChange (int fixtureID, const juce::String& type);
    void removeFixture (int fixtureID);

    // The stored change of the fixture's first record, else its link (even one gone null), else null.
    juce::WeakReference<CParameterValueChange> getChange (int fixtureID, const juce::String& type) const;
    // The fixture's change, else that of the first existing fixture of the same profile, else that of the
    // first existing fixture.
    juce::WeakReference<CParameterValueChange> findChange (int fixtureID, int profileID, const juce::String& type) const;
    // The change of the first existing fixture of that profile (of any fixture when profileID <= 0).
    juce::WeakReference<CParameterValueChange> findChangeOfProfile (int profileID, const juce::String& type) const;
    // The stored changes of the fixture's first record; null when it has none.
    const ChangeMap* getFixtureChanges (int fixtureID) const;
    // One entry per record in record order; null for a fixture the engine does not hold.
    juce::Array<juce::WeakReference<CFixture>> getFixtures() const;
    // The fixture ids of the records, in record order.
    juce::Array<int> getFixtureIDs() const;

    // Copies the other's stored changes of existing fixtures, of the listed categories (all when empty),
    // except effect changes. Times of 0 or more replace the copies' delays and fades.
    void mergeFrom (const CChangeData& other, const juce::Array<int>& categories, float delayTime, float fadeTime);

    // Per category (99: all): the largest fade or delay (-1 when there is no change), the first curve (0).
    float getFadeTime (int category) const;
    float getDelayTime (int category) const;
    int getCurve (int category) const;
    // Times outside 0..600 s are ignored.
    void setFadeTime (int category, float seconds);
    void setDelayTime (int category, float seconds);
    void setCurve (int category, int curve);
    void clearCaches() const;

    // The change to use for a fixture and type without a weak reference: for walks over many values.
    CParameterValueChange* getChangePointer (int fixtureID, const juce::String& type) const;
    // The same for a parameter's type and its type index (CParameter::getTypeIndex), found by number
    // rather than by comparing type names.
    CParameterValueChange* getChangePointer (int fixtureID, const juce::String& type, int typeIndex) const;

    static constexpr float maxTime = 600.0f;

private:
    struct FixtureChanges;

public:
    // The changes getChangePointer reads for one fixture, its record found once: for walks over every
    // value of every record. Good until a record is added or deleted.
    class RecordChanges
    {
    public:
        CParameterValueChange* get (const juce::String& type, int typeIndex) const;

    private:
        friend class CChangeData;
        const FixtureChanges* record = nullptr;
    };
    // Calls f (fixtureID, RecordChanges) for every record in record order; a fixture with more than one
    // record reads its first one each time, as getChangePointer does.
    template <class Function>
    void forEachRecord (Function&& f) const
    {
        const bool repeated = hasRepeatedFixtures();
        for (const auto& record : records)
        {
            RecordChanges changes;
            changes.record = repeated ? firstRecordOf (record.fixtureID) : &record;
            f (record.fixtureID, changes);
        }
    }

private:
    struct FixtureChanges
    {
        int fixtureID = 0;
        ChangeMap changes;
        // Only cue and preset data that link live changes have any.
        std::unique_ptr<LinkMap> links;

        bool hasLinks() const { return links != nullptr && ! links->empty(); }
        // The stored change of the type, or null.
        CParameterValueChange* find (const juce::String& type) const;
        // The stored change of the type, else its link (even one gone null), else null.
        CParameterValueChange* findOrLinked (const juce::String& type) const;
        // The same, found by the type's index where the record holds no links.
        CParameterValueChange* findOrLinked (const juce::String& type, int typeIndex) const;
        // Where a change of the type is, or would go.
        ChangeMap::iterator position (const juce::String& type);
    };

    // Records are held in place: a pointer to one is good until the next record is added or deleted.
    FixtureChanges* firstRecordOf (int fixtureID) const;
    FixtureChanges& addRecord (int fixtureID);
    void deleteRecord (FixtureChanges* record);
    void modified();

    // Calls f for every change a per-category query sees: each record, each type of the category in the
    // fixed type order, the change getChange gives.
    template <class Function>
    void forEachChangeOf (int category, Function&& f) const;

    std::vector<FixtureChanges> records;
    // The index in records of each fixture id's first record, sorted by id, so that lookups do not walk
    // every record.
    std::vector<std::pair<int, juce::uint32>> firstRecord;

    // The per-category answers, by slot (categoryIndex): a set bit marks one that is known.
    static constexpr int numCategorySlots = 10;
    template <typename Value>
    struct CategoryCache
    {
        std::array<Value, numCategorySlots> values {};
        juce::uint16 known = 0;
    };
    mutable CategoryCache<float> fadeCache, delayCache;
    mutable CategoryCache<int> curveCache;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CChangeData)
};
