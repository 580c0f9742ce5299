/*
 * Exercises CCue on the playback rig: cue numbers and names packed into the id, recording from the
 * programmer, stacking copies onto fixtures through apply, the timing of release and restart,
 * preset references and JSON round trips. Each test gets a RecordingCueList with id 1, registered
 * with the engine in SetUp before any cue is built, so cues that name list 1 find it and their
 * progress reports can be read back. Outcomes are checked either on the fixtures' change stacks or
 * as DMX values after renderAt calls at chosen milliseconds.
 */
#include "CCue.h"
#include "CPreset.h"
#include "PlaybackRig.h"

#include <gtest/gtest.h>

#include <climits>

using juce::String;
using ValueTestSupport::parse;

namespace
{
class CueTest : public PlaybackTest
{
protected:
    // The base SetUp must run first, because it creates the engine that the list is added to.
    void SetUp() override
    {
        PlaybackTest::SetUp();
        // Id 1 matches the cue list id passed to every CCue below; a cue naming any other list
        // finds nothing (see WithoutItsCueListACueAppliesNothing).
        list = new ValueTestSupport::RecordingCueList (1);
        engine->addCueList (list);
    }

    // Kept so tests can set the list priority and read the (cue id, progress) pairs it records.
    ValueTestSupport::RecordingCueList* list = nullptr;
};
} // namespace

// A cue id packs the major number into the upper 16 bits and the minor number into the lower 16.
// For example, 3 << 16 | 5 = 196613 reads as "3.5", and a minor of 0 prints no decimal part.
TEST_F (CueTest, NumbersAndNames)
{
    struct Case { int id; const char* number; const char* name; };
    // Minor 10 and minor 1 are different numbers, so "3.10" must not collapse to "3.1".
    const Case cases[] = {
        { 65536, "1", "Cue 1" },
        { 3 << 16 | 5, "3.5", "Cue 3.5" },
        { 3 << 16 | 10, "3.10", "Cue 3.10" },
        { 3 << 16 | 1, "3.1", "Cue 3.1" },
        { 65535 << 16 | 65535, "65535.65535", "Cue 65535.65535" },
    };
    for (const auto& c : cases)
    {
        CCue cue (c.id, 1, juce::var());
        EXPECT_EQ (String (c.number), cue.getNumberString()) << c.id;
        EXPECT_EQ (String (c.name), cue.getName()) << c.id;
    }

    // A "name" key replaces the "Cue <number>" default.
    CCue named (65536, 1, parse (R"({"name": "Opening"})"));
    EXPECT_EQ (String ("Opening"), named.getName());

    // Only 0 and 1 have trigger names; any other value, including negatives, gives an empty
    // string.
    for (auto [trigger, text] : { std::pair<int, const char*> { 0, "Go" }, { 1, "Follow" }, { 2, "" }, { -1, "" } })
    {
        named.setTrigger (trigger);
        EXPECT_EQ (String (text), named.getTriggerName());
    }
}

TEST_F (CueTest, RecordingCopiesTopProgrammerChangesAsCueChanges)
{
    program (1, "dimmer.dimmer", 1.0f);
    program (1, "pos.pan", 0.3f);
    program (2, "color.red", 0.5f);
    // A cue change on top of fixture 3 is not the programmer's: nothing of fixture 3 is recorded.
    auto* cueChange = new CParameterValueChange (0.4f);
    // Priority 100 puts this cue change above the programmer's zoom added after it, so the
    // programmer does not own the top change there.
    cueChange->setSourceType ("cue");
    cueChange->setPriority (100);
    engine->getFixture (2)->getParameterValue ("focus.zoom")->addChange (cueChange, false);
    program (2, "focus.zoom", 0.9f);

    // The programmer's cue time is what recording gives to changes that were programmed without a
    // time.
    engine->getProgrammer().cueTime = 3.0f;
    // Built without data, the cue records the programmer as it stands.
    CCue cue (65536, 1);

    // Fixture 2 is still listed because of its red change, even though its zoom is skipped.
    EXPECT_EQ ((juce::Array<int> { 1, 2 }), cue.getData().getFixtureIDs());
    auto dimmer = cue.getData().getChange (1, "dimmer.dimmer");
    ASSERT_NE (nullptr, dimmer.get());
    EXPECT_EQ (String ("cue"), dimmer->getSourceType());
    // A recorded copy is a cue change with priority 0 and a start value of 0, whatever the
    // programmer had.
    EXPECT_EQ (0, dimmer->getPriority());
    EXPECT_FLOAT_EQ (0.0f, dimmer->getStartValue());
    EXPECT_FLOAT_EQ (1.0f, dimmer->getEndValue());
    EXPECT_EQ (nullptr, cue.getData().getChange (2, "focus.zoom").get()) << "overtaken by a higher cue change";

    // Nothing had a time: every change takes the cue time.
    EXPECT_FLOAT_EQ (3.0f, dimmer->getFadeInTime());
    // The cue time fills the fade-out as well as the fade-in.
    EXPECT_FLOAT_EQ (3.0f, cue.getData().getChange (2, "color.red")->getFadeOutTime());
}

TEST_F (CueTest, RecordingWithATimeKeepsItAndRecordingAgainAddsAndReplaces)
{
    program (1, "dimmer.dimmer", 1.0f);
    program (1, "pos.pan", 0.3f, 2.0f);
    CCue cue (65536, 1);
    // No cue time was set here, so an untimed change records 0 s.
    EXPECT_FLOAT_EQ (0.0f, cue.getData().getChange (1, "dimmer.dimmer")->getFadeInTime());
    EXPECT_FLOAT_EQ (2.0f, cue.getData().getChange (1, "pos.pan")->getFadeInTime());
    // After this call, the update below gives pan a fade-in of 2 and a curve of 3.
    cue.setCurve (2, 3);

    clearProgrammer();
    program (1, "pos.pan", 0.9f);
    program (3, "pos.pan", 0.1f);
    // Held across update() to prove the same change object is rewritten rather than swapped out.
    auto oldPan = cue.getData().getChange (1, "pos.pan");
    cue.update();

    EXPECT_FLOAT_EQ (0.9f, oldPan->getEndValue()) << "replaced in place";
    EXPECT_FLOAT_EQ (2.0f, oldPan->getFadeInTime()) << "the cue's position time goes to a change without one";
    EXPECT_EQ (3, oldPan->getCurve()) << "and so does its curve";
    EXPECT_FLOAT_EQ (1.0f, cue.getData().getChange (1, "dimmer.dimmer")->getEndValue()) << "kept";
    EXPECT_FLOAT_EQ (0.1f, cue.getData().getChange (3, "pos.pan")->getEndValue()) << "added";
}

TEST_F (CueTest, AnEmptyProgrammerRecordsAnEmptyCue)
{
    CCue cue (65536, 1);
    EXPECT_TRUE (cue.getData().isEmpty());
    // Asking for a fixture the cue does not hold gives -1.
    EXPECT_FLOAT_EQ (-1.0f, cue.getFadeTime (99));
}

TEST_F (CueTest, ApplyStacksCopiesWithTheListsPriorityAndTimeOverride)
{
    // The list priority, not the stored change's priority, goes onto each stacked copy (checked at
    // the end).
    list->setPriority (60);
    CCue cue (2 << 16, 1, parse (R"({"data": {"1": {
        "dimmer.dimmer": {"endValue": 1, "fadeInTime": 4, "fadeOutTime": 4, "delayInTime": 1},
        "pos.pan": {"endValue": 0.8, "fadeInTime": 4, "delayInTime": 1}}}})"));

    struct Case { float timeOverride; juce::int64 at; int dimmer, pan; };
    // Worked case: with override 2 at 2000 ms, the 1 s delay is kept and the override replaces the
    // fade, leaving 1 s into a 2 s fade. That gives dimmer 255 x 0.5 = 127.5, rounded to 128, and
    // pan 0.8 x 255 x 0.5 = 102.
    const Case cases[] = {
        { 0.0f, 0, 255, 204 },        // instant, delays included
        { 2.0f, 500, 0, 0 },          // still in the kept delay
        { 2.0f, 2000, 128, 102 },     // delay 1 s, then half of the 2 s fade
        { -1.0f, 3000, 128, 102 },    // own times: 1 s delay, 4 s fade, half way at 3 s
    };

    for (const auto& c : cases)
    {
        // Fixture 1's stacks are emptied so the previous case's copy is not still on them.
        for (auto& value : engine->getFixture (1)->getParameterValues())
            value->clearChanges();
        // Rendering at 0 both before and after apply makes each case's times count from 0.
        renderAt (0);
        cue.apply (cue.getData(), c.timeOverride, false);
        renderAt (0);
        renderAt (c.at);
        EXPECT_EQ (c.dimmer, dmx (1, dimmerChannel)) << c.timeOverride << " at " << c.at;
        EXPECT_EQ (c.pan, dmx (1, panChannel)) << c.timeOverride << " at " << c.at;
    }

    auto top = engine->getFixture (1)->getParameterValue ("pos.pan")->getTopChange();
    ASSERT_NE (nullptr, top.get());
    EXPECT_EQ (60, top->getPriority());
    EXPECT_EQ (1, top->getCueListID());
    EXPECT_EQ (2 << 16, top->getCueID());
    EXPECT_EQ (String ("cue"), top->getSourceType());
    // apply stacks copies, so changing the timing of the copies leaves the cue's own data at its
    // stored 4 s.
    EXPECT_FLOAT_EQ (4.0f, cue.getData().getChange (1, "pos.pan")->getFadeInTime()) << "the stored change is untouched";
}

// Progress follows the change that ends last. Pan ends at 3 s, so at 1500 ms it is 0.5.
TEST_F (CueTest, TheLongestChangeReportsTheCuesProgress)
{
    // Fade plus delay: 1, 3 (fade), 3 (delay 2 + fade 1), 2.
    CCue cue (65536, 1, parse (R"({"data": {"1": {
        "dimmer.dimmer": {"endValue": 1, "fadeInTime": 1}, "pos.pan": {"endValue": 1, "fadeInTime": 3},
        "color.red": {"endValue": 1, "fadeInTime": 1, "delayInTime": 2}, "focus.zoom": {"endValue": 1, "fadeInTime": 2}}}})"));
    cue.apply (cue.getData(), -1.0f, false);
    renderAt (0);
    renderAt (1500);
    ASSERT_FALSE (list->reports.empty());
    EXPECT_EQ (65536, list->reports.back().first);
    EXPECT_NEAR (0.5f, list->reports.back().second, 0.001f);
    renderAt (2900);
    // Progress is not rounded up before the longest change is done.
    EXPECT_LT (list->reports.back().second, 1.0f);
    renderAt (3000);
    EXPECT_FLOAT_EQ (1.0f, list->reports.back().second);

    list->reports.clear();
    // Move In Black data sits apart from the cue data and is applied on its own.
    cue.getMoveInBlackData().setChange (2, "pos.pan", CParameterValueChange (0.5f));
    cue.applyMoveInBlack (-1.0f);
    renderAt (4000);
    EXPECT_TRUE (list->reports.empty()) << "Move In Black marks nothing";
}

TEST_F (CueTest, WithoutItsCueListACueAppliesNothing)
{
    // No list has id 7, so nothing reaches the stack or the output.
    CCue orphan (65536, 7, parse (dimmerCue (1.0f)));
    orphan.apply (orphan.getData(), -1.0f, false);
    renderAt (0);
    EXPECT_EQ (0, dmx (1, dimmerChannel));
    EXPECT_EQ (nullptr, engine->getFixture (1)->getParameterValue ("dimmer.dimmer")->getTopChange().get());
}

TEST_F (CueTest, ReleaseAtOnceWithOwnTimesAndIntensityFirst)
{
    CCue cue (65536, 1, parse (R"({"data": {"1": {"dimmer.dimmer": {"endValue": 1, "fadeOutTime": 1},
                                               "pos.pan": {"endValue": 0.8, "fadeOutTime": 1}}}})"));

    // Release (0): gone at the next render.
    cue.apply (cue.getData(), 0.0f, false);
    // Override 0 makes the dimmer full at the first render.
    renderAt (0);
    EXPECT_EQ (255, dmx (1, dimmerChannel));
    cue.release (0.0f, false);
    renderAt (25);
    EXPECT_EQ (0, dmx (1, dimmerChannel));
    EXPECT_EQ (0, dmx (1, panChannel));

    // Release (-1): each change's own fade-out, no delay.
    cue.apply (cue.getData(), -1.0f, false);
    // Released at 100 with its own 1 s fade-out, the dimmer is halfway (128) at 600, and pan has
    // gone from 204 to 102.
    renderAt (100);
    cue.release (-1.0f, false);
    renderAt (100);
    renderAt (600);
    EXPECT_EQ (128, dmx (1, dimmerChannel));
    EXPECT_EQ (102, dmx (1, panChannel));
    renderAt (1100);
    EXPECT_EQ (0, dmx (1, dimmerChannel));

    // Release (2, intensity first): the dimmer fades over 2 s at once, the pan holds 2.5 s, then 0.5 s.
    cue.apply (cue.getData(), 0.0f, false);
    renderAt (2000);
    // Intensity first: the dimmer fades 3000 -> 128 and 4000 -> 0, while pan holds until 4500 and
    // then reaches 102 at 4750 and 0 at 5000.
    cue.release (2.0f, true);
    renderAt (2000);
    struct Step { juce::int64 at; int dimmer, pan; };
    for (const auto& s : { Step { 3000, 128, 204 }, Step { 4000, 0, 204 }, Step { 4500, 0, 204 },
                           Step { 4750, 0, 102 }, Step { 5000, 0, 0 } })
    {
        renderAt (s.at);
        EXPECT_EQ (s.dimmer, dmx (1, dimmerChannel)) << s.at;
        EXPECT_EQ (s.pan, dmx (1, panChannel)) << s.at;
    }
}

TEST_F (CueTest, RestartLeavesWhatReleaseAtOnceAndApplyLeave)
{
    // A restart stacks its new changes without looking for the cue's earlier ones, which the same walk has
    // taken off; a fixture listed twice still ends with one change of the cue on each value. While the cue's
    // changes have not moved from what lies beneath them, stacks and output are those of a release at once
    // followed by apply (a restart from what the cue shows on stage is LoopingList's).
    const char* const fixture1 = R"({"dimmer.dimmer": {"endValue": 1, "fadeInTime": 1, "fadeOutTime": 2},
                                     "pos.pan": {"endValue": 0.8, "fadeInTime": 2}})";
    const char* const fixture2 = R"({"dimmer.dimmer": {"endValue": 0.5, "fadeInTime": 1}})";
    struct Case { const char* name; String data; bool repeated; };
    // The key "1.0" lists fixture 1 a second time, and fixture 9 does not exist on the rig.
    const Case cases[] = {
        { "each fixture once", String ("{\"1\": ") + fixture1 + ", \"2\": " + fixture2 + "}", false },
        { "fixture 1 twice", String ("{\"1\": ") + fixture1 + ", \"2\": " + fixture2 + ", \"1.0\": " + fixture1 + "}", true },
        { "falling ids and one of no fixture", String ("{\"2\": ") + fixture2 + ", \"9\": " + fixture2 + ", \"1\": " + fixture1 + "}", false },
    };

    // Captures each value's top change and target, then DMX at several times. Because it renders,
    // it advances the rig clock, so both runs must call it at the same point.
    const auto describe = [this]
    {
        String text;
        for (int id = 1; id <= 3; ++id)
            for (auto& value : engine->getFixture (id)->getParameterValues())
            {
                text << id << " " << value->getParameter().getType() << ":";
                if (auto change = value->getTopChange())
                    text << " " << change->getSourceType() << "/" << change->getCueListID() << "/" << change->getCueID()
                         << "/" << change->getEndValue() << (change->isReleasing() ? "r" : "");
                text << " " << value->getTargetValue() << "\n";
            }
        for (const auto at : { 500, 750, 1500, 3000 })
        {
            renderAt (at);
            for (int id = 1; id <= 3; ++id)
                for (const auto channel : { dimmerChannel, panChannel, redChannel })
                    text << dmx (id, channel) << " ";
        }
        return text;
    };

    for (const auto& c : cases)
    {
        String outcome[2];
        for (const bool restart : { true, false })
        {
            // Both runs start from empty stacks, so only the restart-or-release path differs.
            for (int id = 1; id <= 3; ++id)
                for (auto& value : engine->getFixture (id)->getParameterValues())
                    value->clearChanges();

            CCue cue (65536, 1, parse ("{\"data\": " + c.data + "}"));
            // The repeated case has to be detected as such, or it would not test what it names.
            ASSERT_EQ (c.repeated, cue.getData().hasRepeatedFixtures()) << c.name;
            cue.getMoveInBlackData().setChange (2, "pos.pan", CParameterValueChange (0.5f));
            cue.getMoveInBlackData().setChange (3, "color.red", CParameterValueChange (0.25f));

            // Another list's change beneath, and the cue running with its Move In Black applied.
            auto* beneath = new CParameterValueChange (0.3f);
            beneath->setSourceType (CParameterValueChange::sourceCue);
            beneath->setCueIDs (2, 65536);
            engine->getFixture (1)->getParameterValue ("dimmer.dimmer")->addChange (beneath, true);
            renderAt (0);
            cue.apply (cue.getData(), -1.0f, false);
            cue.applyMoveInBlack (-1.0f);
            renderAt (400);

            if (restart)
            {
                cue.restart (-1.0f);
            }
            else
            {
                cue.release (0.0f, false);
                cue.apply (cue.getData(), -1.0f, false);
            }
            // Whatever the order of the records, each fixture carries its own changes.
            EXPECT_EQ (1.0f, engine->getFixture (1)->getParameterValue ("dimmer.dimmer")->getTargetValue()) << c.name;
            EXPECT_EQ (0.5f, engine->getFixture (2)->getParameterValue ("dimmer.dimmer")->getTargetValue()) << c.name;
            // Slot 0 holds the restart outcome and slot 1 the release-and-apply outcome; they must
            // match text for text.
            outcome[restart ? 0 : 1] = describe();
        }
        EXPECT_EQ (outcome[1], outcome[0]) << c.name;
    }
}

TEST_F (CueTest, APresetReferencePlaysThePresetsCurrentValueWithTheCuesTimes)
{
    auto* preset = new CPreset();
    // 3 << 16 | 1 = 196609, the sourceID that fixture 1's pan refers to below.
    preset->setID (3 << 16 | 1);
    CParameterValueChange presetPan (0.7f);
    presetPan.setFadeInTime (9.0f);
    preset->getData().setChange (2, "pos.pan", presetPan); // recorded on fixture 2 only
    engine->addPreset (preset);

    CCue cue (65536, 1, parse (R"({"data": {"1": {"pos.pan": {"endValue": 0.1, "sourceSubType": "preset",
                                                             "sourceID": 196609}},
                                            "2": {"pos.pan": {"endValue": 0.1, "sourceSubType": "preset",
                                                             "sourceID": 99}}}})"));
    // The cue's pan has no fade time, so the preset's 9 s fade is not used and the value lands at
    // once: 0.7 x 255 = 178.5, rounded to 179.
    cue.apply (cue.getData(), -1.0f, false);
    renderAt (0);
    EXPECT_EQ (179, dmx (1, panChannel)) << "the preset's value through its profile fallback, at once";
    // Preset 99 was never added, so the stored 0.1 plays: 25.5, rounded to 26.
    EXPECT_EQ (26, dmx (2, panChannel)) << "a missing preset plays the stored value";
    EXPECT_FLOAT_EQ (9.0f, preset->getData().getChange (2, "pos.pan")->getFadeInTime());
    auto top = engine->getFixture (1)->getParameterValue ("pos.pan")->getTopChange();
    EXPECT_EQ (String ("preset"), top->getSourceSubType());
    EXPECT_EQ (3 << 16 | 1, top->getSourceID());
}

TEST_F (CueTest, JSONRoundTripAndCopies)
{
    const String json = R"({"name": "Intro", "trigger": 1, "mib": 1, "note": "slow", "script": "dmx.go(2);", "data": {"2": {"pos.pan": {"endValue": 0.5}}}})";
    CCue cue (5 << 16 | 2, 1, parse (json));
    // Both sides go through parse and toString, so the comparison is of content, not of
    // formatting.
    EXPECT_EQ (juce::JSON::toString (parse (json), true), juce::JSON::toString (cue.toJSON(), true));

    cue.setProgress (0.3f);
    // A copy keeps the content but resets both ids to 0 and its progress to 1, even though the
    // source is at 0.3.
    CCue copy (cue);
    EXPECT_EQ (0, copy.getID());
    EXPECT_EQ (0, copy.getCueListID());
    EXPECT_FLOAT_EQ (1.0f, copy.getProgress());
    EXPECT_EQ (juce::JSON::toString (cue.toJSON()), juce::JSON::toString (copy.toJSON()));

    // Missing or broken keys read as defaults.
    CCue broken (65536, 1, parse (R"({"trigger": 1e300, "mib": "x", "note": 5, "data": [1]})"));
    EXPECT_EQ (INT_MAX, broken.getTrigger());
    EXPECT_EQ (String(), broken.getTriggerName());
    EXPECT_EQ (0, broken.getMoveInBlack());
    EXPECT_TRUE (broken.getData().isEmpty());
}
