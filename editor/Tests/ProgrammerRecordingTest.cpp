#include "CConfirmation.h"
#include "ProgrammerRig.h"

#include <gtest/gtest.h>

#include <memory>

using juce::String;
using juce::StringArray;
using ProgrammerRig::t0;

namespace
{
class ProgrammerRecordingTest : public ProgrammerRig::ProgrammerTest
{
protected:
    void TearDown() override
    {
        CConfirmation::setHandler ({});
        ProgrammerTest::TearDown();
    }

    // Answers every question with the given answer and keeps what was asked.
    void answer (bool ok)
    {
        CConfirmation::setHandler ([this, ok] (const String& title, const String& message)
        {
            questions.add (title + "|" + message);
            return ok;
        });
    }

    juce::WeakReference<CParameterValueChange> topOf (int fixtureID, const String& type)
    {
        return engine->getFixture (fixtureID)->getParameterValue (type)->getTopChange();
    }

    static CParameterValueChange cueChange (float level)
    {
        CParameterValueChange change (level);
        change.setSourceType (CParameterValueChange::sourceCue);
        change.setPriority (0);
        return change;
    }

    StringArray questions;
};
} // namespace

TEST_F (ProgrammerRecordingTest, CollectedChangesAreLinksToTheLiveTopProgrammerChanges)
{
    addFixtures ({ 1, 2, 3 });
    selectAll ({ 1, 2, 3 });
    programmer().setValue (0.5f, "dimmer.dimmer");
    programmer().deselect (3, true, nullptr);
    programmer().setValue (0.7f, "focus.zoom");

    // Fixture 3's programmer value lies beneath a cue of priority Super.
    auto* cue = new CParameterValueChange (0.1f);
    cue->setSourceType (CParameterValueChange::sourceCue);
    cue->setPriority (100);
    engine->getFixture (3)->getParameterValue ("dimmer.dimmer")->addChange (cue, false);

    auto& data = programmer().collectChanges();
    EXPECT_EQ ((juce::Array<int> { 1, 2 }), data.getFixtureIDs());
    EXPECT_EQ (topOf (1, "dimmer.dimmer").get(), data.getChange (1, "dimmer.dimmer").get());
    EXPECT_EQ (topOf (2, "focus.zoom").get(), data.getChange (2, "focus.zoom").get());
    EXPECT_EQ (nullptr, data.getChange (1, "pos.pan").get());

    // Links are not stored: the project never sees them.
    EXPECT_EQ (String (R"({"1": {}, "2": {}})"), juce::JSON::toString (data.toJSON(), true));

    // Times set through the snapshot are the live changes' times.
    data.setFadeTime (99, 2.0f);
    EXPECT_FLOAT_EQ (2.0f, topOf (1, "dimmer.dimmer")->getFadeInTime());
    EXPECT_FLOAT_EQ (2.0f, topOf (2, "focus.zoom")->getFadeOutTime());

    // Refilled on every call.
    programmer().releaseFixture (2);
    EXPECT_EQ ((juce::Array<int> { 1 }), programmer().collectChanges().getFixtureIDs());
    programmer().clear();
    programmer().clear();
    EXPECT_TRUE (programmer().collectChanges().isEmpty());
}

TEST_F (ProgrammerRecordingTest, LoadCueAsksAndCancelChangesNothing)
{
    addFixtures ({ 1 });
    CChangeData cueData;
    cueData.setChange (1, "dimmer.dimmer", cueChange (0.6f));
    takeMessages();

    answer (false);
    EXPECT_FALSE (programmer().loadCue (cueData));
    EXPECT_EQ (StringArray ({ "Load Cue?|Load current cue into programmer?" }), questions);
    EXPECT_FALSE (programmer().hasModifiedFixtures());
    EXPECT_EQ (nullptr, topOf (1, "dimmer.dimmer").get());
    EXPECT_TRUE (takeMessages().isEmpty());
}

TEST_F (ProgrammerRecordingTest, LoadCuePutsProgrammerCopiesOnTheFixtures)
{
    addFixtures ({ 1, 2 });
    addFixtures ({ 3 }, ProgrammerRig::cmy);

    auto timed = cueChange (0.6f);
    timed.setFadeInTime (2.0f);
    timed.setFadeOutTime (3.0f);
    timed.setDelayInTime (0.5f);
    timed.setCurve (1);
    timed.setSourceSubType (CParameterValueChange::subTypePreset);
    timed.setSourceID (5);

    CChangeData cueData;
    cueData.setChange (2, "dimmer.dimmer", cueChange (0.4f));
    cueData.setChange (1, "dimmer.dimmer", timed);
    cueData.setChange (3, "dimmer.dimmer", cueChange (1.0f)); // the fixture has no dimmer
    cueData.setChange (3, "color.cyan", cueChange (0.2f));
    cueData.setChange (42, "dimmer.dimmer", cueChange (1.0f)); // no such fixture
    takeMessages();

    answer (true);
    EXPECT_TRUE (programmer().loadCue (cueData));
    EXPECT_EQ (StringArray ({ "modified" }), takeMessages());
    EXPECT_EQ ((juce::Array<int> { 2, 1, 3 }), programmer().getModifiedFixtureIDs());

    auto top = topOf (1, "dimmer.dimmer");
    ASSERT_NE (nullptr, top.get());
    EXPECT_EQ (String ("programmer"), top->getSourceType());
    EXPECT_EQ (99, top->getPriority());
    EXPECT_EQ (String ("preset"), top->getSourceSubType());
    EXPECT_EQ (5, top->getSourceID());
    EXPECT_FLOAT_EQ (2.0f, top->getFadeInTime());
    EXPECT_FLOAT_EQ (3.0f, top->getFadeOutTime());
    EXPECT_FLOAT_EQ (0.5f, top->getDelayInTime());
    EXPECT_EQ (1, top->getCurve());
    EXPECT_FLOAT_EQ (0.2f, topOf (3, "color.cyan")->getEndValue());
    // The cue's own data is left as it was.
    EXPECT_EQ (String ("cue"), cueData.getChange (1, "dimmer.dimmer")->getSourceType());

    // The values run with the cue's times: fixture 2 at once, fixture 1 after its delay, eased in.
    engine->tick (t0);
    EXPECT_EQ (102, byteAt (2, 1));
    EXPECT_EQ (0, byteAt (1, 1));
    engine->tick (t0 + 1500);
    EXPECT_GT (byteAt (1, 1), 0);
    EXPECT_LT (byteAt (1, 1), 77); // ease in: below the linear half of 153
    engine->tick (t0 + 2500);
    EXPECT_EQ (153, byteAt (1, 1));
}

TEST_F (ProgrammerRecordingTest, LoadCueSurvivesItsDataGoingDuringTheQuestion)
{
    addFixtures ({ 1, 2 });
    auto cueData = std::make_unique<CChangeData>();
    cueData->setChange (1, "dimmer.dimmer", cueChange (0.2f));
    cueData->setChange (2, "dimmer.dimmer", cueChange (0.4f));

    CConfirmation::setHandler ([&] (const String&, const String&)
    {
        // The operator deletes the cue and a fixture while the box is open.
        cueData.reset();
        engine->removeFixture (2);
        return true;
    });

    auto& data = *cueData;
    EXPECT_TRUE (programmer().loadCue (data));
    EXPECT_FLOAT_EQ (0.2f, target (1, "dimmer.dimmer"));
    EXPECT_EQ ((juce::Array<int> { 1 }), programmer().getModifiedFixtureIDs());
}
