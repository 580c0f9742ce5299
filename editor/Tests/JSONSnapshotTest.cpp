#include "CChangeData.h"
#include "CCue.h"
#include "CCueList.h"
#include "CJSONSnapshot.h"
#include "CJSONWriter.h"
#include "DemoShow.h"
#include "ValueTestSupport.h"

#include <gtest/gtest.h>

// A save takes its text in two steps: the message thread copies the bulky change data, the save worker
// writes the text. The text must be byte for byte what writing the show's objects at once gives, and must
// hold the show as it was when the snapshot was taken.

namespace
{
juce::String rendered (const CJSONSnapshot& snapshot)
{
    const auto block = snapshot.render();
    return juce::String::fromUTF8 (static_cast<const char*> (block.getData()), (int) block.getSize());
}

juce::var projectOf (CEngine& engine, bool deferred)
{
    auto* project = new juce::DynamicObject();
    const juce::var keep (project);
    if (deferred)
    {
        const CJSONSnapshot::Scope scope;
        engine.toJSON (project, false);
    }
    else
    {
        engine.toJSON (project, false);
    }
    return keep;
}

CParameterValueChange change (float endValue, float fade)
{
    CParameterValueChange c (endValue);
    c.setFadeInTime (fade);
    return c;
}
} // namespace

class JSONSnapshotTest : public ValueTestSupport::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_EQ (juce::StringArray(), DemoShow::load());
    }
};

TEST_F (JSONSnapshotTest, TheDemoShowIsWrittenByteForByteAsTheObjectsWriteIt)
{
    auto& engine = *CEngine::getInstance();
    const auto expected = CJSONWriter::toString (projectOf (engine, false), false);
    const auto deferred = projectOf (engine, true);
    const CJSONSnapshot snapshot (deferred);
    EXPECT_EQ (expected, rendered (snapshot));
    // A second render (a retried save) gives the same text.
    EXPECT_EQ (expected, rendered (snapshot));
}

TEST_F (JSONSnapshotTest, ChangeDataOfEveryShapeIsWrittenAsItsOwnObjectWritesIt)
{
    CChangeData data;
    data.setChange (3, "dimmer.dimmer", change (0.5f, 2.0f));
    data.setChange (3, "color.red", change (0.25f, 0.0f));
    CParameterValueChange live (1.0f);
    data.linkChange (7, "pos.pan", &live); // a record that holds only a link is written empty
    CParameterValueChange sourced (0.75f);
    sourced.setSourceType ("cue");
    data.setChange (1, "pos.tilt", sourced);

    // Records of one fixture repeated: the later one's changes take the first one's place.
    auto json = juce::JSON::parse (R"({"5": {"dimmer.dimmer": {"endValue": 0.1}}, "6": {},
                                       "5": {"dimmer.dimmer": {"endValue": 0.9, "curve": 2}}})");
    CChangeData repeated;
    ASSERT_TRUE (repeated.fromJSON (json));

    // Every field a change keeps, set and left out, a source word of its own, an effect unit of the
    // change's own, and types that no other change has.
    CChangeData everyField;
    ASSERT_TRUE (everyField.fromJSON (juce::JSON::parse (R"({
        "2": {"pos.pan": {"sourceID": 4, "sourceID2": -2, "sourceType": "cue", "sourceSubType": "a word of its own",
                          "priority": 3, "startValue": -0.5, "endValue": 0, "fadeInTime": 1.5, "fadeOutTime": 2,
                          "delayInTime": 0.25, "delayOutTime": 3, "curve": 7},
              "custom.type": {"endValue": 1e-7, "startValue": 123456.75}},
        "9": {"color.blue": {"sourceType": "someone's", "sourceSubType": "effect", "endValue": 0.5,
                             "effect": {"targetType": "color.blue"}},
              "pos.pan": {"endValue": -1}}})")));
    ASSERT_TRUE (CJSONWriter::toString (everyField.toJSON(), false).contains ("\"effect\": {"));

    for (auto* source : { &data, &repeated, &everyField })
    {
        const auto expected = CJSONWriter::toString (source->toJSON(), false);
        juce::var deferred;
        {
            const CJSONSnapshot::Scope scope;
            deferred = source->toJSON();
        }
        EXPECT_EQ (expected, rendered (CJSONSnapshot (deferred)));
        // Outside a snapshot's stream the deferred object writes its text at once, the same text, in
        // whichever form of numbers it is asked for.
        EXPECT_EQ (expected, juce::JSON::toString (deferred, false, CJSONWriter::exactNumbers));
        EXPECT_EQ (CJSONWriter::toString (source->toJSON(), false, 5), juce::JSON::toString (deferred, false, 5));
        EXPECT_EQ (CJSONWriter::toString (source->toJSON(), true, 5), juce::JSON::toString (deferred, true, 5));
    }
}

TEST_F (JSONSnapshotTest, TheTextHoldsTheShowAsItWasWhenTheSnapshotWasTaken)
{
    auto& engine = *CEngine::getInstance();
    auto* list = engine.getCueList (DemoShow::mainList).get();
    ASSERT_NE (nullptr, list);
    ASSERT_GT (list->getNumCues(), 0);
    auto* cue = list->getCue (0).get();
    ASSERT_NE (nullptr, cue);

    const auto before = CJSONWriter::toString (projectOf (engine, false), false);
    const CJSONSnapshot snapshot (projectOf (engine, true));

    // Edits and deletions after the snapshot, as the operator goes on working while the worker writes.
    const auto fixtures = cue->getData().getFixtureIDs();
    ASSERT_FALSE (fixtures.isEmpty());
    cue->getData().setChange (fixtures[0], "dimmer.dimmer", change (0.123f, 9.0f));
    cue->getData().removeFixture (fixtures.getLast());
    cue->getData().clear();

    EXPECT_EQ (before, rendered (snapshot));
    EXPECT_NE (before, CJSONWriter::toString (projectOf (engine, false), false));
}
