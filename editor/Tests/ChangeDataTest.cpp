/*
 * Exercises CChangeData, which keeps one record of changes per fixture ID, each holding either
 * stored copies or links to live changes, keyed by type name. A ChangeDataTest fixture gives the
 * engine two profiles and four fixtures, so lookups that fall back by profile have something to
 * find, while NotificationCounter turns the data's coalesced change messages into a count after
 * each step. The tests follow one CChangeData through storing, linking, removing, per-category
 * time and curve edits, merging, JSON writing and reading of broken input, and records that repeat
 * an ID.
 */
#include "CChangeData.h"
#include "CFixture.h"
#include "CProfile.h"
#include "ValueTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

using juce::String;
using ValueTestSupport::parse;
using ValueTestSupport::profileJSON;

namespace
{
// Counts the coalesced notifications of one change data; notifications() delivers what is pending.
class NotificationCounter : public juce::ChangeListener
{
public:
    // Registers in the constructor and unregisters in the destructor, so a counter must not
    // outlive the data it watches.
    explicit NotificationCounter (CChangeData& dataToWatch) : data (dataToWatch) { data.addChangeListener (this); }
    ~NotificationCounter() override { data.removeChangeListener (this); }

    int notifications()
    {
        // Delivers any queued message at once, so the count does not depend on the message loop
        // running; several edits before this call arrive as one callback.
        data.dispatchPendingMessages();
        const int n = count;
        // Reset so each call reports only what happened since the previous call.
        count = 0;
        return n;
    }

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    CChangeData& data;
    int count = 0;
};

// Sets the in and out sides to the same fade and delay, so a test may check either side and expect
// the same number.
CParameterValueChange change (float endValue, float fade = 0.0f, float delay = 0.0f, int curve = 0)
{
    CParameterValueChange c (endValue);
    c.setFadeInTime (fade);
    c.setFadeOutTime (fade);
    c.setDelayInTime (delay);
    c.setDelayOutTime (delay);
    c.setCurve (curve);
    return c;
}

class ChangeDataTest : public ValueTestSupport::EngineTest
{
protected:
    // Profile 1 (a spot) and profile 2 (a dimmer); fixtures 1..3 of profile 1, 4 of profile 2.
    void SetUp() override
    {
        EngineTest::SetUp();
        // Start addresses 1, 5 and 9 for fixtures 1 to 3 keep their four channels apart; fixture 4
        // has one channel at address 100.
        engine->addProfile (new CProfile (profileJSON (4, R"([{"type": "dimmer.dimmer", "channel": 1},
            {"type": "pos.pan", "channel": 2}, {"type": "color.red", "channel": 3}, {"type": "focus.zoom", "channel": 4}])"), 1));
        engine->addProfile (new CProfile (profileJSON (1, R"([{"type": "dimmer.dimmer", "channel": 1}])"), 2));
        for (int id = 1; id <= 3; ++id)
            engine->addFixture (new CFixture (id, 1, 1, id * 4 - 3));
        engine->addFixture (new CFixture (4, 2, 1, 100));
    }

    // A missing change reads as -99, so a float comparison fails instead of dereferencing a null
    // reference.
    static float endOf (const juce::WeakReference<CParameterValueChange>& c) { return c != nullptr ? c->getEndValue() : -99.0f; }

    CChangeData data;
};
} // namespace

TEST_F (ChangeDataTest, StoresCopiesPerFixtureAndTypeAndOverwritesInPlace)
{
    NotificationCounter counter (data);
    auto original = change (0.4f);
    // The argument is a local; the test goes on to show that the data keeps its own object.
    data.setChange (2, "pos.pan", original);
    EXPECT_EQ (1, counter.notifications());

    auto stored = data.getChange (2, "pos.pan");
    ASSERT_NE (nullptr, stored.get());
    EXPECT_NE (&original, stored.get()) << "a copy";
    EXPECT_FLOAT_EQ (0.4f, stored->getEndValue());

    // Writing the same fixture and type again edits the existing object, so weak references taken
    // earlier keep pointing at the current value.
    data.setChange (2, "pos.pan", change (0.9f));
    EXPECT_EQ (stored.get(), data.getChange (2, "pos.pan").get()) << "replaced in place";
    EXPECT_FLOAT_EQ (0.9f, stored->getEndValue());

    data.setChange (2, "color.red", change (0.1f));
    EXPECT_EQ (juce::Array<int> { 2 }, data.getFixtureIDs()) << "one record per fixture";
    EXPECT_EQ (nullptr, data.getChange (2, "focus.zoom").get());
    EXPECT_EQ (nullptr, data.getChange (3, "pos.pan").get());

    // Removing the fixture destroys its stored changes, which clears every weak reference to them.
    data.removeFixture (2);
    EXPECT_EQ (nullptr, stored.get()) << "gone with its record";
    EXPECT_TRUE (data.isEmpty());
}

TEST_F (ChangeDataTest, FixtureZeroGetsNoRecordAndNoNotification)
{
    NotificationCounter counter (data);
    // Fixture 0 is refused by set, link and remove alike: no record is made and nothing is
    // broadcast.
    data.setChange (0, "pos.pan", change (1.0f));
    CParameterValueChange live (0.5f);
    data.linkChange (0, "pos.pan", &live);
    data.removeChange (0, "pos.pan");
    EXPECT_TRUE (data.isEmpty());
    EXPECT_EQ (0, counter.notifications());
}

TEST_F (ChangeDataTest, LinksAreReadAndEditedLiveButNeverWritten)
{
    CParameterValueChange live (0.7f);
    data.linkChange (3, "dimmer.dimmer", &live);
    data.setChange (1, "pos.pan", change (0.2f));

    EXPECT_EQ (&live, data.getChange (3, "dimmer.dimmer").get());
    // The category setter writes into the linked object itself, so a link is a live view and not a
    // snapshot.
    data.setFadeTime (1, 4.0f);
    EXPECT_FLOAT_EQ (4.0f, live.getFadeInTime()) << "through the link";
    EXPECT_FLOAT_EQ (4.0f, live.getFadeOutTime());

    // The linked fixture 3 is written as an empty object and keeps its place before fixture 1,
    // which shows that records keep insertion order and links are not serialized; 0.2f widened to
    // double prints as 0.2000000029802322.
    EXPECT_EQ (String (R"({"3": {}, "1": {"pos.pan": {"priority": 1, "endValue": 0.2000000029802322}}})"),
               juce::JSON::toString (data.toJSON(), true));

    CChangeData copy;
    // copyFrom takes stored changes only, so the copy has no record holding fixture 3's link.
    copy.copyFrom (data);
    EXPECT_EQ (nullptr, copy.getChange (3, "dimmer.dimmer").get()) << "links are not copied";
    EXPECT_FLOAT_EQ (0.2f, endOf (copy.getChange (1, "pos.pan")));
}

TEST_F (ChangeDataTest, StoredChangeWinsOverTheLinkOfTheSameType)
{
    CParameterValueChange live (0.7f);
    data.linkChange (1, "pos.pan", &live);
    // With a link and a stored change of one type in one record, getChange returns the stored one.
    data.setChange (1, "pos.pan", change (0.3f));
    EXPECT_FLOAT_EQ (0.3f, endOf (data.getChange (1, "pos.pan")));
}

TEST_F (ChangeDataTest, RemovingTheLastStoredChangeKeepsARecordThatStillHasLinks)
{
    NotificationCounter counter (data);
    CParameterValueChange live (0.7f);
    data.linkChange (1, "dimmer.dimmer", &live);
    data.setChange (1, "pos.pan", change (0.3f));
    // Drains the notifications from setup so the next count covers only the removal.
    counter.notifications();

    data.removeChange (1, "pos.pan");
    EXPECT_EQ (1, counter.notifications());
    EXPECT_EQ (juce::Array<int> { 1 }, data.getFixtureIDs());
    EXPECT_EQ (&live, data.getChange (1, "dimmer.dimmer").get()) << "the link survives";

    // With the link's type removed too, the record holds nothing and is dropped.
    data.removeChange (1, "dimmer.dimmer");
    EXPECT_TRUE (data.isEmpty()) << "nothing left: the record goes";

    // Neither call finds anything to remove, so neither notifies; the single notification counted
    // comes from the removal of the link.
    data.removeChange (1, "pos.pan");
    data.removeFixture (1);
    EXPECT_EQ (0, counter.notifications() - 1) << "only the last real removal notified";
}

TEST_F (ChangeDataTest, FindChangeFallsBackToTheProfileThenToAnyFixture)
{
    // Fixture 9 does not exist; fixture 2 (profile 1) lacks zoom, fixture 3 (profile 1) has it, fixture 4
    // (profile 2) has a dimmer.
    data.setChange (9, "focus.zoom", change (0.9f));
    data.setChange (2, "pos.pan", change (0.2f));
    data.setChange (3, "focus.zoom", change (0.3f));
    data.setChange (4, "dimmer.dimmer", change (0.4f));

    EXPECT_FLOAT_EQ (0.2f, endOf (data.findChange (2, 1, "pos.pan"))) << "own change";
    // The first existing fixture of profile 1 is 2, which has no zoom: the profile step gives nothing
    // and the any-fixture step also starts at 2.
    EXPECT_EQ (nullptr, data.findChange (1, 1, "focus.zoom").get());
    // Fixture 1 has no dimmer, so the lookup moves to profile 2, where fixture 4 holds 0.4.
    EXPECT_FLOAT_EQ (0.4f, endOf (data.findChange (1, 2, "dimmer.dimmer"))) << "same profile (2)";
    // Records are in order 9, 2, 3, 4; fixture 9 does not exist, so fixture 2 is the first of
    // profile 1, and each fallback step looks at that one record only.
    EXPECT_EQ (nullptr, data.findChange (1, 1, "dimmer.dimmer").get()) << "fixture 2 comes first and has no dimmer";
    // Profile 0 finds fixture 2's pan, while profile 7, which no fixture has, finds nothing.
    EXPECT_FLOAT_EQ (0.2f, endOf (data.findChangeOfProfile (0, "pos.pan")));
    EXPECT_EQ (nullptr, data.findChangeOfProfile (7, "pos.pan").get());

    // One entry per record in record order, with a null entry where the fixture does not exist in
    // the engine.
    const auto fixtures = data.getFixtures();
    ASSERT_EQ (4, fixtures.size());
    EXPECT_EQ (nullptr, fixtures[0].get()) << "fixture 9 is missing";
    EXPECT_EQ (2, fixtures[1]->getID());
}

TEST_F (ChangeDataTest, PerCategoryTimesAndCurvesAreCachedUntilTheNextEdit)
{
    // Empty data reports -1 for times and 0 for the curve, whatever the category number.
    EXPECT_FLOAT_EQ (-1.0f, data.getFadeTime (2));
    EXPECT_FLOAT_EQ (-1.0f, data.getDelayTime (99));
    EXPECT_EQ (0, data.getCurve (3));

    data.setChange (1, "pos.pan", change (0.1f, 2.0f, 0.5f, 3));
    data.setChange (2, "pos.tilt", change (0.1f, 5.0f, 0.0f, 1));
    data.setChange (2, "color.red", change (0.1f, 1.0f, 7.0f, 2));

    // Category 2 takes pan (fade 2, delay 0.5) and tilt (fade 5, delay 0) but not red; the
    // results, 5 and 0.5, match the largest fade and the largest delay.
    EXPECT_FLOAT_EQ (5.0f, data.getFadeTime (2));
    EXPECT_FLOAT_EQ (0.5f, data.getDelayTime (2));
    EXPECT_EQ (3, data.getCurve (2)) << "the first change in record and type order";
    // Category 99 takes all three changes: the largest fade is 5 and the largest delay 7.
    EXPECT_FLOAT_EQ (5.0f, data.getFadeTime (99));
    EXPECT_FLOAT_EQ (7.0f, data.getDelayTime (99));
    EXPECT_FLOAT_EQ (-1.0f, data.getFadeTime (4));

    // A live edit from outside is not seen until the data itself is modified.
    data.getChange (2, "pos.tilt")->setFadeInTime (9.0f);
    // The cached result stays stale until an edit made through the data itself empties the cache.
    EXPECT_FLOAT_EQ (5.0f, data.getFadeTime (2)) << "cached";
    data.setChange (3, "focus.zoom", change (0.0f));
    EXPECT_FLOAT_EQ (9.0f, data.getFadeTime (2)) << "emptied by the edit";
}

TEST_F (ChangeDataTest, SettingTimesAcceptsZeroToSixHundredSecondsOnly)
{
    NotificationCounter counter (data);
    data.setChange (1, "pos.pan", change (0.1f, 2.0f, 1.0f));
    data.setChange (1, "color.red", change (0.1f, 2.0f, 1.0f));
    counter.notifications();

    struct Case { float seconds; bool applies; };
    // Each case is compared with the value before it, so a refused time must leave the last
    // accepted one in place; 600 and 0 are accepted, 600.5 and -0.1 are refused.
    for (const auto& c : { Case { 600.0f, true }, Case { 600.5f, false }, Case { -0.1f, false }, Case { 0.0f, true } })
    {
        const float before = data.getChange (1, "pos.pan")->getFadeInTime();
        const float delayBefore = data.getChange (1, "pos.pan")->getDelayInTime();
        data.setFadeTime (2, c.seconds);
        data.setDelayTime (2, c.seconds);
        const auto pan = data.getChange (1, "pos.pan");
        // The fade-out side is checked because setFadeTime writes both fade-in and fade-out.
        EXPECT_FLOAT_EQ (c.applies ? c.seconds : before, pan->getFadeOutTime()) << c.seconds;
        EXPECT_FLOAT_EQ (c.applies ? c.seconds : delayBefore, pan->getDelayInTime()) << c.seconds;
        // A refused time sends no notification.
        EXPECT_EQ (c.applies ? 1 : 0, counter.notifications()) << c.seconds;
    }
    EXPECT_FLOAT_EQ (2.0f, data.getChange (1, "color.red")->getFadeInTime()) << "other categories untouched";

    // Category 99 reaches red, and the cached curve of category 3 reflects the edit afterwards.
    data.setCurve (99, 2);
    EXPECT_EQ (2, data.getChange (1, "color.red")->getCurve());
    EXPECT_EQ (2, data.getCurve (3));
}

TEST_F (ChangeDataTest, MergeCopiesChosenCategoriesOfExistingFixturesWithoutEffects)
{
    CChangeData other;
    auto effect = change (0.5f, 3.0f, 2.0f);
    effect.setSourceSubType (CParameterValueChange::subTypeEffect);
    other.setChange (1, "pos.pan", change (0.8f, 3.0f, 2.0f));
    other.setChange (1, "dimmer.dimmer", change (1.0f, 3.0f, 2.0f));
    other.setChange (1, "pos.tilt", effect);
    other.setChange (9, "pos.pan", change (0.8f)); // fixture 9 does not exist
    data.setChange (1, "pos.pan", change (0.1f));

    // Only fixture 1 exists among the source records; the explicit times override delay to 1 and
    // fade to 0 on both sides of the pan change.
    data.mergeFrom (other, { 2, 3, 4 }, 1.0f, 0.0f);
    EXPECT_EQ (juce::Array<int> { 1 }, data.getFixtureIDs());
    auto pan = data.getChange (1, "pos.pan");
    EXPECT_FLOAT_EQ (0.8f, endOf (pan)) << "replaced";
    EXPECT_FLOAT_EQ (1.0f, pan->getDelayInTime());
    EXPECT_FLOAT_EQ (1.0f, pan->getDelayOutTime());
    EXPECT_FLOAT_EQ (0.0f, pan->getFadeInTime());
    EXPECT_EQ (nullptr, data.getChange (1, "dimmer.dimmer").get()) << "category not listed";
    EXPECT_EQ (nullptr, data.getChange (1, "pos.tilt").get()) << "effects never merge";
    EXPECT_FLOAT_EQ (3.0f, other.getChange (1, "pos.pan")->getFadeInTime()) << "the source is unchanged";

    CChangeData all;
    // An empty category list merges every category, and -1 keeps each change's own times.
    all.mergeFrom (other, {}, -1.0f, -1.0f);
    EXPECT_FLOAT_EQ (2.0f, all.getChange (1, "dimmer.dimmer")->getDelayInTime()) << "own times kept";
    EXPECT_FLOAT_EQ (3.0f, all.getChange (1, "pos.pan")->getFadeOutTime());
    EXPECT_EQ (nullptr, all.getChange (1, "pos.tilt").get());
}

TEST_F (ChangeDataTest, JSONRoundTripKeepsRecordOrderAndEveryField)
{
    auto pan = change (0.25f, 1.5f, 0.5f, 2);
    // Every field is set to something other than its default, so the round trip has to carry each
    // one.
    pan.setSourceType (CParameterValueChange::sourceCue);
    pan.setSourceSubType (CParameterValueChange::subTypePreset);
    pan.setSourceID (3 << 16 | 2);
    data.setChange (3, "pos.pan", pan);
    data.setChange (1, "dimmer.dimmer", change (1.0f));

    CChangeData read;
    NotificationCounter counter (read);
    // Reading a whole file sends one notification, not one per change.
    ASSERT_TRUE (read.fromJSON (parse (juce::JSON::toString (data.toJSON()))));
    EXPECT_EQ (1, counter.notifications());
    EXPECT_EQ ((juce::Array<int> { 3, 1 }), read.getFixtureIDs());
    EXPECT_EQ (juce::JSON::toString (data.toJSON()), juce::JSON::toString (read.toJSON()));
    auto back = read.getChange (3, "pos.pan");
    ASSERT_NE (nullptr, back.get());
    EXPECT_EQ (String ("preset"), back->getSourceSubType());
    EXPECT_EQ (3 << 16 | 2, back->getSourceID());
    EXPECT_EQ (2, back->getCurve());
    EXPECT_FLOAT_EQ (0.5f, back->getDelayOutTime());
}

TEST_F (ChangeDataTest, ReadingOutsideInputSkipsWhatIsBrokenAndKeepsTheRest)
{
    struct Case { const char* json; bool ok; std::vector<int> fixtureIDs; };
    // Each case gives whether fromJSON accepts the value and the record IDs read: a non-number key
    // reads as fixture 0, "01" reads as a second record for fixture 1, records or changes that are
    // not objects are skipped, and an out-of-range key becomes 0.
    const Case cases[] = {
        { "[1, 2]", false, {} },
        { "{}", true, {} },
        { R"({"abc": {"pos.pan": {"endValue": 1}}})", true, { 0 } },
        { R"({"1": {"pos.pan": {"endValue": 1}}, "01": {"pos.pan": {"endValue": 0.5}}})", true, { 1, 1 } },
        { R"({"2": 5, "3": [1], "4": {"pos.pan": 7, "pos.tilt": {"endValue": 0.5}}})", true, { 4 } },
        { R"({"1e30": {"pos.pan": {"endValue": 1}}, "5": {"pos.pan": {"endValue": 1e300, "priority": 1e300,
              "fadeInTime": -1e300, "curve": "NaN"}}})", true, { 0, 5 } },
    };

    for (const auto& c : cases)
    {
        data.setChange (2, "pos.pan", change (1.0f)); // emptied by every read
        EXPECT_EQ (c.ok, data.fromJSON (parse (c.json))) << c.json;
        EXPECT_EQ (juce::Array<int> (c.fixtureIDs.data(), (int) c.fixtureIDs.size()), data.getFixtureIDs()) << c.json;
    }

    // Of two records of fixture 1, lookups use the first.
    data.fromJSON (parse (R"({"1": {"pos.pan": {"endValue": 1}}, "01": {"pos.pan": {"endValue": 0.5}}})"));
    EXPECT_FLOAT_EQ (1.0f, endOf (data.getChange (1, "pos.pan")));
    data.fromJSON (parse (R"({"4": {"pos.pan": 7, "pos.tilt": {"endValue": 0.5}}})"));
    EXPECT_EQ (nullptr, data.getChange (4, "pos.pan").get()) << "a change that is not an object is skipped";

    data.fromJSON (parse (R"({"5": {"pos.pan": {"endValue": 1e300, "priority": 1e300, "fadeInTime": -1e300, "curve": "NaN"}}})"));
    auto huge = data.getChange (5, "pos.pan");
    ASSERT_NE (nullptr, huge.get());
    // Out-of-range numbers are clamped: priority to INT_MAX, fade and end value to finite numbers,
    // and a curve that is not a number reads as 0.
    EXPECT_EQ (INT_MAX, huge->getPriority()) << "clamped, not undefined";
    EXPECT_EQ (0, huge->getCurve());
    EXPECT_TRUE (std::isfinite (huge->getEndValue()));
    EXPECT_TRUE (std::isfinite (huge->getFadeInTime()));
}

TEST_F (ChangeDataTest, ClearAndReadNotifyAndDropWeakReferences)
{
    data.setChange (1, "pos.pan", change (1.0f));
    auto pan = data.getChange (1, "pos.pan");
    NotificationCounter counter (data);

    // Clearing destroys every stored change, so the weak reference taken before goes null, and one
    // notification is sent.
    data.clear();
    EXPECT_EQ (nullptr, pan.get());
    EXPECT_TRUE (data.isEmpty());
    EXPECT_EQ (1, counter.notifications());

    EXPECT_FALSE (data.fromJSON (juce::var (3)));
    EXPECT_EQ (1, counter.notifications()) << "emptied and told even when the value is refused";
    // A fixture without a record gives a null pointer rather than an empty list.
    EXPECT_EQ (nullptr, data.getFixtureChanges (1));

    data.fromJSON (parse (R"({"1": {"pos.pan": {"endValue": 1}, "color.red": {"endValue": 0.5}}})"));
    const auto* changes = data.getFixtureChanges (1);
    ASSERT_NE (nullptr, changes);
    EXPECT_EQ (2u, changes->size());
}

// Records of a file in any fixture order, one id twice: lookups find each fixture's first record, and
// deleting records hands the id to its next record and keeps every other fixture found.
TEST_F (ChangeDataTest, RecordsInAnyOrderStayFoundWhileRecordsAreDeleted)
{
    // A local data object shadows the fixture's member, so this test starts from its own empty
    // data.
    CChangeData data;
    // The key "1.0" reads as a second record for fixture 1, after the one keyed "1".
    data.fromJSON (parse (R"({"3": {"pos.pan": {"endValue": 0.3}}, "1": {"pos.pan": {"endValue": 0.1}},
                             "2": {"pos.pan": {"endValue": 0.2}}, "1.0": {"pos.tilt": {"endValue": 0.9}}})"));
    ASSERT_TRUE (data.hasRepeatedFixtures());
    EXPECT_EQ (data.getFixtureIDs(), (juce::Array<int> { 3, 1, 2, 1 }));
    const auto endValue = [&data] (int fixtureID, const char* type)
    {
        auto* c = data.getChangePointer (fixtureID, type);
        return c != nullptr ? c->getEndValue() : -1.0f;
    };
    EXPECT_FLOAT_EQ (0.1f, endValue (1, "pos.pan"));
    EXPECT_FLOAT_EQ (-1.0f, endValue (1, "pos.tilt")) << "only the first record of an id is looked in";

    data.setChange (4, "pos.pan", change (0.4f));
    // Fixture 0 is refused, so only fixture 4 adds a record.
    data.setChange (0, "pos.pan", change (0.5f));
    // Only the first record of fixture 1 goes; the record read from "1.0" becomes the one lookups
    // find, and no ID repeats any more.
    data.removeFixture (1);
    EXPECT_FALSE (data.hasRepeatedFixtures());
    EXPECT_FLOAT_EQ (0.9f, endValue (1, "pos.tilt"));
    // Record 3 loses its only change and is dropped, leaving 2, 1 and 4 in their previous order.
    data.removeChange (3, "pos.pan");
    EXPECT_EQ (data.getFixtureIDs(), (juce::Array<int> { 2, 1, 4 }));
    EXPECT_FLOAT_EQ (0.2f, endValue (2, "pos.pan"));
    EXPECT_FLOAT_EQ (0.4f, endValue (4, "pos.pan"));
    EXPECT_FLOAT_EQ (-1.0f, endValue (3, "pos.pan"));

    // A record's changes stay in the order of their names, as the file holds them.
    data.setChange (2, "color.red", change (0.6f));
    // Added in the order red and then iris, yet read back sorted by type name.
    data.setChange (2, "beam.iris", change (0.7f));
    const auto* changes = data.getFixtureChanges (2);
    ASSERT_NE (nullptr, changes);
    juce::StringArray types;
    for (const auto& stored : *changes)
        types.add (stored.type);
    EXPECT_EQ (types, (juce::StringArray { "beam.iris", "color.red", "pos.pan" }));
}
