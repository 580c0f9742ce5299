#pragma once

#include "CParameterValueChange.h"

#include <juce_events/juce_events.h>

#include <map>
#include <memory>
#include <unordered_map>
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
    using ChangeMap = std::map<juce::String, std::unique_ptr<CParameterValueChange>>;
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
    struct FixtureChanges
    {
        int fixtureID = 0;
        ChangeMap changes;
        LinkMap links;
        // The stored changes by type index, built on demand; valid while indexedAt is the data's
        // generation.
        mutable std::vector<std::pair<int, CParameterValueChange*>> byTypeIndex;
        mutable juce::uint64 indexedAt = 0;
    };

    FixtureChanges* firstRecordOf (int fixtureID) const;
    void addRecord (std::unique_ptr<FixtureChanges> record);
    void deleteRecord (FixtureChanges* record);
    void rebuildIndex();
    void modified();

    // Calls f for every change a per-category query sees: each record, each type of the category in the
    // fixed type order, the change getChange gives.
    template <class Function>
    void forEachChangeOf (int category, Function&& f) const;

    std::vector<std::unique_ptr<FixtureChanges>> records;
    // The first record of each fixture id, so that lookups do not walk every record.
    std::unordered_map<int, FixtureChanges*> firstRecord;

    // Counts the modifications: the records' type indexes are rebuilt after each.
    mutable juce::uint64 generation = 1;
    mutable juce::HashMap<int, float> fadeCache { 101 };
    mutable juce::HashMap<int, float> delayCache { 101 };
    mutable juce::HashMap<int, int> curveCache { 101 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CChangeData)
};
