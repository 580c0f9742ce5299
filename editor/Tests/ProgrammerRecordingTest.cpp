/*
 * Tests how the programmer turns its live values into recorded data and back again. It collects
 * the changes that sit on top, loads cue data after a confirmation, and adds, deletes and updates
 * cues in the list bound to the main executer. It also loads presets and checks how cue timing is
 * carried while changes are stored. The fixture replaces the confirmation handler so each question
 * is answered by script and logged. at() renders at an offset from t0 and reads the DMX byte.
 * Several tests use a handler that removes the data, cue, list or fixture while the question is
 * open, and check that the command then does no harm.
 */
#include "CConfirmation.h"
#include "CCue.h"
#include "CCueList.h"
#include "CPreset.h"
#include "ProgrammerRig.h"

#include <gtest/gtest.h>

#include <memory>

using juce::String;
using juce::StringArray;
using ProgrammerRig::t0;

namespace
{
// Test fixture that adds a scripted confirmation handler, a log of the questions asked, and
// helpers for reading top changes, building cue changes and rendering at a given time.
class ProgrammerRecordingTest : public ProgrammerRig::ProgrammerTest
{
protected:
    void TearDown() override
    {
        // Clearing the handler matters because answer() and several tests install lambdas that
        // capture this fixture or a test's locals, and a later question would otherwise call into
        // them.
        CConfirmation::setHandler ({});
        ProgrammerTest::TearDown();
    }

    // Answers every question with the given answer and keeps what was asked.
    void answer (bool ok)
    {
        // Each entry is the title, a bar, then the message, so a test compares one question with a
        // single string; the log grows across answer() calls and is never cleared by them.
        CConfirmation::setHandler ([this, ok] (const String& title, const String& message)
        {
            questions.add (title + "|" + message);
            return ok;
        });
    }

    // Returns a weak reference to the change on top of a fixture's parameter, so tests can see
    // whether the programmer, a cue or nothing wins; the fixture and the parameter must both
    // exist.
    juce::WeakReference<CParameterValueChange> topOf (int fixtureID, const String& type)
    {
        return engine->getFixture (fixtureID)->getParameterValue (type)->getTopChange();
    }

    // Builds a change the way cue data holds it: cue source and priority 0. It is returned by
    // value so that setChange can take it as a template.
    static CParameterValueChange cueChange (float level)
    {
        CParameterValueChange change (level);
        change.setSourceType (CParameterValueChange::sourceCue);
        change.setPriority (0);
        return change;
    }

    // A cue list bound to the main executer.
    CCueList* addMainList (int listID = 1)
    {
        // The engine takes the raw pointer. The name is what the cue questions quote as "Main
        // Show", and binding the main executer to this id is what makes the programmer's cue
        // commands act on the list.
        auto* list = new CCueList (listID);
        engine->addCueList (list);
        list->setName ("Main Show");
        engine->getMainExecuter()->setCueList (listID);
        return list;
    }

    // Renders at the time and returns a fixture's byte.
    int at (juce::int64 msAfterStart, int fixtureID, int channel)
    {
        // markDirty forces the tick to render even when nothing else changed, so the byte read is
        // the state at t0 plus the offset.
        engine->markDirty();
        engine->tick (t0 + msAfterStart);
        return byteAt (fixtureID, channel);
    }

    StringArray questions;
};
} // namespace

// Fixture 3 holds a programmer dimmer of 0.5, but the cue change of priority 100 sits above it.
// Fixture 3 also left the selection before the zoom was set. So only fixtures 1 and 2 have
// programmer changes on top, and only they are collected.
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

    // The entries are weak links to the live top changes rather than copies, which is why
    // comparing the .get() pointers with topOf succeeds.
    auto& data = programmer().collectChanges();
    EXPECT_EQ ((juce::Array<int> { 1, 2 }), data.getFixtureIDs());
    EXPECT_EQ (topOf (1, "dimmer.dimmer").get(), data.getChange (1, "dimmer.dimmer").get());
    EXPECT_EQ (topOf (2, "focus.zoom").get(), data.getChange (2, "focus.zoom").get());
    EXPECT_EQ (nullptr, data.getChange (1, "pos.pan").get());

    // Links are not stored: the project never sees them.
    EXPECT_EQ (String (R"({"1": {}, "2": {}})"), juce::JSON::toString (data.toJSON(), true));

    // Times set through the snapshot are the live changes' times.
    data.setFadeTime (99, 2.0f);
    // One call writes the times of every linked change: the dimmer's fade in and the zoom's fade
    // out both read 2 s afterwards.
    EXPECT_FLOAT_EQ (2.0f, topOf (1, "dimmer.dimmer")->getFadeInTime());
    EXPECT_FLOAT_EQ (2.0f, topOf (2, "focus.zoom")->getFadeOutTime());

    // Refilled on every call.
    programmer().releaseFixture (2);
    // After fixture 2 is released, the next collect rebuilds the snapshot and fixture 2 is no
    // longer in it.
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
    // A cancelled question makes loadCue return false and changes nothing: no modified fixtures,
    // no change on the fixture and no message.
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

    // This change carries every field the load must copy across: both fades, the delay, the curve,
    // a preset subtype and a source id.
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
    // The whole load sends a single "modified" message, not one per fixture.
    EXPECT_TRUE (programmer().loadCue (cueData));
    EXPECT_EQ (StringArray ({ "modified" }), takeMessages());
    // The modified order follows the order the fixtures were put into cueData, 2 then 1 then 3.
    // Fixture 42 is dropped because the engine has none. Fixture 3 counts through its cyan,
    // although its dimmer entry is skipped.
    EXPECT_EQ ((juce::Array<int> { 2, 1, 3 }), programmer().getModifiedFixtureIDs());

    auto top = topOf (1, "dimmer.dimmer");
    ASSERT_NE (nullptr, top.get());
    // The copy becomes a programmer change at priority 99, but it keeps the cue change's subtype,
    // source id, times and curve.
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
    // Fixture 2's change has no fade set, so at t0 it is already at 0.4 of 255, which is 102.
    EXPECT_EQ (102, byteAt (2, 1));
    // Fixture 1 first waits its 0.5 s delay, then fades over 2 s with curve 1. At 1500 ms it is 1
    // s into that fade.
    EXPECT_EQ (0, byteAt (1, 1));
    engine->tick (t0 + 1500);
    EXPECT_GT (byteAt (1, 1), 0);
    EXPECT_LT (byteAt (1, 1), 77); // ease in: below the linear half of 153
    engine->tick (t0 + 2500);
    // At 2500 ms both the 500 ms delay and the 2000 ms fade are over, so fixture 1 rests at 0.6 of
    // 255, which is 153.
    EXPECT_EQ (153, byteAt (1, 1));
}

// The handler destroys the CChangeData that data refers to and removes fixture 2 before saying
// yes. loadCue is still expected to apply fixture 1's 0.2 and to list only fixture 1 as modified,
// so nothing it applies may depend on reading that data or fixture 2 after the question.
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

// ---------------------------------------------------------------------------------------------------------
// Recording into cues

TEST_F (ProgrammerRecordingTest, AddCueRecordsTheProgrammerAndTheCuePlaysIt)
{
    addFixtures ({ 1, 2, 3 });
    auto* list = addMainList();
    // answer(false) would cancel any question, so addCue succeeding here also shows that a
    // non-empty programmer records without asking.
    answer (false);

    selectAll ({ 1, 2 });
    programmer().setValue (0.8f, "dimmer.dimmer");
    programmer().setValue (0.5f, "pos.pan");
    programmer().deselect (2, true, nullptr);
    programmer().setValue (0.3f, "focus.zoom");

    // The changed flag is cleared first so that the check below shows it was addCue that marked
    // the show as changed.
    engine->setChanged (false);
    EXPECT_TRUE (programmer().addCue());
    EXPECT_TRUE (questions.isEmpty());
    EXPECT_TRUE (engine->isChanged());
    ASSERT_EQ (1, list->getNumCues());

    auto cue = list->getCue (0);
    ASSERT_NE (nullptr, cue.get());
    auto& data = cue->getData();
    // Fixture 2 is recorded although it was deselected, because its dimmer and pan stay in the
    // programmer.
    EXPECT_EQ ((juce::Array<int> { 1, 2 }), data.getFixtureIDs());

    // Only what the programmer holds, as cue changes taking the cue time of 1 s.
    struct Expect { int fixture; const char* type; float level; };
    // Fixture 1 got the zoom after fixture 2 left the selection, so only fixture 1 has three
    // entries.
    const Expect recorded[] = { { 1, "dimmer.dimmer", 0.8f }, { 1, "pos.pan", 0.5f }, { 1, "focus.zoom", 0.3f },
                                { 2, "dimmer.dimmer", 0.8f }, { 2, "pos.pan", 0.5f } };
    for (const auto& e : recorded)
    {
        auto change = data.getChange (e.fixture, e.type);
        ASSERT_NE (nullptr, change.get()) << e.fixture << " " << e.type;
        EXPECT_FLOAT_EQ (e.level, change->getEndValue());
        EXPECT_EQ (String ("cue"), change->getSourceType());
        EXPECT_EQ (0, change->getPriority());
        EXPECT_FLOAT_EQ (1.0f, change->getFadeInTime());
        EXPECT_FLOAT_EQ (1.0f, change->getFadeOutTime());
    }
    // Fixture 2 never got a zoom and no one set any red, so neither is in the cue.
    for (const char* untouched : { "focus.zoom", "color.red" })
        EXPECT_EQ (nullptr, data.getChange (2, untouched).get()) << untouched;
    EXPECT_EQ (nullptr, data.getChange (1, "color.red").get());

    // With the programmer cleared, the cue fades in over its 1 s when the list goes.
    programmer().clear();
    programmer().clear();
    EXPECT_EQ (0, at (0, 1, 1));
    list->go();
    // The first tick after go, at 10 ms, starts the 1 s fade to 0.8. At 510 ms it is half way, 0.4
    // of 255, which is 102. From 1010 ms on it rests at 204.
    EXPECT_EQ (0, at (10, 1, 1));
    EXPECT_EQ (102, at (510, 1, 1));
    EXPECT_EQ (204, at (1010, 1, 1));
    EXPECT_EQ (204, byteAt (2, 1));
    EXPECT_EQ (127, byteAt (1, 2));
    EXPECT_EQ (128, byteAt (1, 3));
    // Channel 7 is the zoom: fixture 1 plays its recorded 0.3, which is 76.5 rounded to 77.
    EXPECT_EQ (77, byteAt (1, 7));
    EXPECT_EQ (51, byteAt (2, 7)); // the zoom default
    // Fixture 3 was never in the programmer, so the cue leaves its dimmer at 0.
    EXPECT_EQ (0, byteAt (3, 1));
}

// Fixture 2 is released before recording, and fixture 3's dimmer lies under the Super change of
// list 9. Only fixture 1 ends up in the cue.
TEST_F (ProgrammerRecordingTest, RecordingKeepsProgrammerTimesAndSkipsWhatIsNotOnTop)
{
    addFixtures ({ 1, 2, 3 });
    auto* list = addMainList();
    // The programmer time gives each programmer change a 2 s fade of its own, and recording keeps
    // it over the list's cue time.
    programmer().setProgrammerTime (2.0f);

    selectAll ({ 1, 2, 3 });
    programmer().setValue (0.6f, "dimmer.dimmer");
    programmer().releaseFixture (2);

    // A Super cue holds fixture 3's dimmer above the programmer.
    auto* other = new CCueList (9);
    other->setPriority (CCueList::prioritySuper);
    engine->addCueList (other);
    auto* superChange = new CParameterValueChange (0.1f);
    superChange->setSourceType (CParameterValueChange::sourceCue);
    superChange->setCueIDs (9, 65536);
    superChange->setPriority (CCueList::prioritySuper);
    engine->getFixture (3)->getParameterValue ("dimmer.dimmer")->addChange (superChange, false);

    EXPECT_TRUE (programmer().addCue());
    auto& data = list->getCue (0)->getData();
    EXPECT_EQ ((juce::Array<int> { 1 }), data.getFixtureIDs());
    // A programmer time of its own is kept; the cue time is not imposed.
    EXPECT_FLOAT_EQ (2.0f, data.getChange (1, "dimmer.dimmer")->getFadeInTime());
}

TEST_F (ProgrammerRecordingTest, AddCueWithAnEmptyProgrammerAsksFirst)
{
    auto* list = addMainList();

    answer (false);
    EXPECT_FALSE (programmer().addCue());
    // The list name set by addMainList appears in the question.
    EXPECT_EQ (StringArray ({ "Add new empty cue?|Are you sure to add an empty cue in Main Show?" }), questions);
    EXPECT_EQ (0, list->getNumCues());

    answer (true);
    EXPECT_TRUE (programmer().addCue());
    ASSERT_EQ (1, list->getNumCues());
    // Confirming records a cue whose data is empty.
    EXPECT_TRUE (list->getCue (0)->getData().isEmpty());
}

TEST_F (ProgrammerRecordingTest, CueCommandsWithoutAMainCueListDoNothing)
{
    addFixtures ({ 1 });
    selectAll ({ 1 });
    programmer().setValue (1.0f, "dimmer.dimmer");
    answer (true);

    // With no cue list bound to the main executer, all three commands return false. answer(true)
    // would confirm any question, yet the log stays empty, so none is asked.
    EXPECT_FALSE (programmer().addCue());
    EXPECT_FALSE (programmer().deleteCue());
    EXPECT_FALSE (programmer().updateCue());

    // Bound to a list that is then removed.
    addMainList (4);
    // Removing the list the executer is bound to gives the same result as having no list.
    engine->removeCueList (4);
    EXPECT_FALSE (programmer().addCue());
    EXPECT_TRUE (questions.isEmpty());
}

TEST_F (ProgrammerRecordingTest, AListDeletedDuringTheQuestionIsLeftAlone)
{
    addMainList (3);
    // The handler removes the very list being asked about. addCue then returns false and does not
    // bring the list back.
    CConfirmation::setHandler ([this] (const String&, const String&)
    {
        engine->removeCueList (3);
        return true;
    });
    EXPECT_FALSE (programmer().addCue());
    EXPECT_EQ (nullptr, engine->getCueList (3).get());
}

TEST_F (ProgrammerRecordingTest, DeleteCueAsksAndDeletesTheCurrentCue)
{
    addFixtures ({ 1 });
    auto* list = addMainList();
    selectAll ({ 1 });
    programmer().setValue (1.0f, "dimmer.dimmer");
    ASSERT_TRUE (programmer().addCue());
    ASSERT_TRUE (programmer().addCue());
    ASSERT_EQ (2, list->getNumCues());

    answer (true);
    // A list that has not gone has no current cue, so nothing is asked.
    EXPECT_FALSE (programmer().deleteCue()); // the list is off: no current cue
    EXPECT_TRUE (questions.isEmpty());

    list->go();
    answer (false);
    EXPECT_FALSE (programmer().deleteCue());
    // After go, the current cue is the first, named Cue 1 in the question. Cancelling keeps both
    // cues.
    EXPECT_EQ (StringArray ({ "Delete cue?|Are you sure to delete Cue 1 in Main Show?" }), questions);
    EXPECT_EQ (2, list->getNumCues());

    answer (true);
    EXPECT_TRUE (programmer().deleteCue());
    ASSERT_EQ (1, list->getNumCues());
    // The remaining cue is the second one added, so its number string is "2".
    EXPECT_EQ (String ("2"), list->getCue (0)->getNumberString());
}

// The question may outlive the cue or its whole list: the command then does nothing, whichever went.
TEST_F (ProgrammerRecordingTest, DeleteAndUpdateCueWhenTheCueOrListGoesDuringTheQuestion)
{
    // Each case pairs a command, called through a member pointer, with what the handler removes
    // while the question is open.
    struct Case { const char* name; bool (CProgrammer::*command)(); bool wholeList; };
    const Case cases[] = {
        { "delete, cue gone", &CProgrammer::deleteCue, false },
        { "delete, list gone", &CProgrammer::deleteCue, true },
        { "update, cue gone", &CProgrammer::updateCue, false },
        { "update, list gone", &CProgrammer::updateCue, true },
    };

    // The engine persists across cases, so each case uses a fresh id for its fixture and list and
    // binds the main executer to it again.
    int listID = 0;
    for (const auto& c : cases)
    {
        // A list and fixture of each case's own, bound to the main executer in turn.
        ++listID;
        addFixtures ({ listID });
        auto* list = addMainList (listID);
        selectAll ({ listID });
        programmer().setValue (1.0f, "dimmer.dimmer");
        ASSERT_TRUE (programmer().addCue()) << c.name;
        list->go();

        CConfirmation::setHandler ([this, list, listID, &c] (const String&, const String&)
        {
            if (c.wholeList)
                engine->removeCueList (listID);
            else
                list->deleteCue (65536);
            return true;
        });
        // The command must return false whichever of the cue or the list went during the question.
        EXPECT_FALSE ((programmer().*c.command)()) << c.name;
        if (! c.wholeList)
        {
            EXPECT_EQ (0, list->getNumCues()) << c.name;
        }
        // The handler captures this iteration's list and case, so it is cleared before the next
        // iteration.
        CConfirmation::setHandler ({});
    }
}

TEST_F (ProgrammerRecordingTest, UpdateCueRecordsAgainAndShowsTheNewContentAtOnce)
{
    addFixtures ({ 1, 2 });
    auto* list = addMainList();
    selectAll ({ 1, 2 });
    programmer().setValue (0.4f, "dimmer.dimmer");
    programmer().setValue (0.2f, "focus.zoom");
    ASSERT_TRUE (programmer().addCue());
    programmer().clear();
    programmer().clear();
    list->go();
    // The first tick after go starts the 1 s fade, so one second later the dimmer is at 0.4 of
    // 255, which is 102.
    at (5000, 1, 1); // the cue's fade of 1 s starts
    EXPECT_EQ (102, at (6000, 1, 1));

    // Empty programmer: no question, nothing changes.
    answer (true);
    // The programmer was cleared, so updateCue returns false without asking.
    EXPECT_FALSE (programmer().updateCue());
    EXPECT_TRUE (questions.isEmpty());

    selectAll ({ 1 });
    programmer().setValue (0.9f, "dimmer.dimmer");
    programmer().setValue (0.5f, "pos.pan");

    answer (false);
    EXPECT_FALSE (programmer().updateCue());
    EXPECT_EQ (StringArray ({ "Update cue?|Are you sure to update Cue 1 in Main Show?" }), questions);
    // Cancelling keeps the stored 0.4.
    EXPECT_FLOAT_EQ (0.4f, list->getCue (0)->getData().getChange (1, "dimmer.dimmer")->getEndValue());

    answer (true);
    engine->setChanged (false);
    // Confirming merges: programmer values replace or add entries, and entries the programmer no
    // longer holds stay.
    EXPECT_TRUE (programmer().updateCue());
    EXPECT_TRUE (engine->isChanged());

    auto& data = list->getCue (0)->getData();
    EXPECT_FLOAT_EQ (0.9f, data.getChange (1, "dimmer.dimmer")->getEndValue());
    EXPECT_FLOAT_EQ (0.5f, data.getChange (1, "pos.pan")->getEndValue());
    // Kept: what the programmer no longer holds.
    EXPECT_FLOAT_EQ (0.4f, data.getChange (2, "dimmer.dimmer")->getEndValue());
    EXPECT_FLOAT_EQ (0.2f, data.getChange (1, "focus.zoom")->getEndValue());

    // The restarted cue shows beneath the programmer at once, without its fade.
    programmer().releaseFixture (1);
    // Only 25 ms after the previous tick the dimmer already shows 0.9 of 255, 229.5 rounded to
    // 230. The restarted cue therefore applies without fading.
    EXPECT_EQ (230, at (6025, 1, 1));
    EXPECT_EQ (127, byteAt (1, 2));
    // Fixture 2 keeps the 0.4 it had before the update.
    EXPECT_EQ (102, byteAt (2, 1));
}

TEST_F (ProgrammerRecordingTest, CurrentCueLoadsBackIntoTheProgrammer)
{
    addFixtures ({ 1 });
    auto* list = addMainList();
    selectAll ({ 1 });
    programmer().setValue (0.7f, "dimmer.dimmer");
    ASSERT_TRUE (programmer().addCue());
    programmer().clear();
    programmer().clear();
    EXPECT_FALSE (programmer().hasModifiedFixtures());

    list->go();
    answer (true);
    // The current cue's data loads like any other cue data, after a question that answer(true)
    // confirms.
    EXPECT_TRUE (programmer().loadCue (list->getCurrentCue()->getData()));
    auto top = topOf (1, "dimmer.dimmer");
    EXPECT_EQ (String ("programmer"), top->getSourceType());
    EXPECT_FLOAT_EQ (0.7f, top->getEndValue());
    EXPECT_FLOAT_EQ (1.0f, top->getFadeInTime()); // the cue's time
    EXPECT_EQ ((juce::Array<int> { 1 }), programmer().getModifiedFixtureIDs());

    // Off with the list, the programmer still holds the level.
    list->off (true, false);
    at (10000, 1, 1); // the loaded value's fade of 1 s starts
    // One second after that fade starts, the programmer alone holds 0.7 of 255, which is 178.5
    // rounded to 179.
    EXPECT_EQ (179, at (11000, 1, 1));
}

// ---------------------------------------------------------------------------------------------------------
// Presets

TEST_F (ProgrammerRecordingTest, PresetLoadsOntoTheSelectionWithItsOwnTimes)
{
    addFixtures ({ 1, 2 });
    addFixtures ({ 3 }, ProgrammerRig::rgbw);
    // The engine takes the preset. Programmer changes loaded from it report this id as their
    // source id.
    auto* preset = new CPreset();
    preset->setID (3 << 16 | 1);
    engine->addPreset (preset);

    auto stored = cueChange (0.5f);
    // An empty source type in the stored change does not stop the loaded copy from being a
    // programmer change.
    stored.setSourceType ({});
    stored.setFadeInTime (2.0f);
    preset->getData().setChange (1, "dimmer.dimmer", stored);
    preset->getData().setChange (1, "color.red", cueChange (0.25f));

    // Nothing selected: onto the fixtures it was recorded on.
    programmer().setProgrammerTime (5.0f);
    // With no selection, the preset goes onto fixture 1, where its data was recorded. Its own 2 s
    // fade wins over the programmer time of 5 s.
    programmer().loadPreset (preset);
    EXPECT_EQ ((juce::Array<int> { 1 }), programmer().getModifiedFixtureIDs());
    auto top = topOf (1, "dimmer.dimmer");
    EXPECT_EQ (String ("programmer"), top->getSourceType());
    EXPECT_EQ (String ("preset"), top->getSourceSubType());
    EXPECT_EQ (3 << 16 | 1, top->getSourceID());
    EXPECT_EQ (99, top->getPriority());
    EXPECT_FLOAT_EQ (2.0f, top->getFadeInTime());

    // Selected: fixture 2 of the same profile, fixture 3 of another profile that has a red.
    selectAll ({ 2, 3 });
    // Each selected fixture gets the entries for parameters it has: fixture 2 gets both, and
    // fixture 3 gets only red. Nothing goes to white, since the preset holds none.
    programmer().loadPreset (preset);
    EXPECT_FLOAT_EQ (0.5f, topOf (2, "dimmer.dimmer")->getEndValue());
    EXPECT_FLOAT_EQ (0.25f, topOf (2, "color.red")->getEndValue());
    EXPECT_FLOAT_EQ (0.25f, topOf (3, "color.red")->getEndValue());
    EXPECT_EQ (nullptr, topOf (3, "color.white").get());
    // Fixture 1 stays modified from the first load, so the list grows to three.
    EXPECT_EQ ((juce::Array<int> { 1, 2, 3 }), programmer().getModifiedFixtureIDs());

    takeMessages();
    // A null preset is ignored and sends no message.
    programmer().loadPreset (nullptr);
    EXPECT_TRUE (takeMessages().isEmpty());
}

TEST_F (ProgrammerRecordingTest, RecordingFollowsTheCueTimingAsItStoresChanges)
{
    addFixtures ({ 1, 2 });

    // The cue's dimmer timing comes from fixture 1's change: fade 5 s, curve 2.
    CCue cue (65536, 1, ValueTestSupport::parse (R"({"data": {
        "1": {"dimmer.dimmer": {"endValue": 1, "fadeInTime": 5, "fadeOutTime": 5, "curve": 2}},
        "2": {"dimmer.dimmer": {"endValue": 1, "fadeInTime": 1, "fadeOutTime": 1, "curve": 2}}}})"));

    // Puts a programmer change of 0.5, with the given fade and curve, on top of a fixture's
    // dimmer. It marks the fixture modified so that cue.update records it. release hands the
    // change from its holder to addChange.
    const auto stack = [this] (int fixtureID, float fade, int curve)
    {
        auto change = programmer().makeChange (0.5f);
        change->setFadeInTime (fade);
        change->setFadeOutTime (fade);
        change->setCurve (curve);
        engine->getFixture (fixtureID)->getParameterValue ("dimmer.dimmer")->addChange (change.release(), false);
        programmer().addModified (fixtureID);
    };
    // Fixture 1 replaces the longest fade with a shorter one and brings a curve of its own.
    stack (1, 2.0f, 3);
    stack (2, 0.0f, 0);

    // update stores fixture 1 first, which sets the cue's dimmer timing to 2 s and curve 3.
    // Fixture 2's change, with fade 0 and curve 0, is then stored with that timing instead of its
    // own.
    cue.update();
    auto second = cue.getData().getChange (2, "dimmer.dimmer");
    // Fixture 2 takes the cue's timing as it stands after fixture 1 was stored.
    EXPECT_FLOAT_EQ (2.0f, second->getFadeInTime());
    EXPECT_FLOAT_EQ (2.0f, second->getFadeOutTime());
    EXPECT_EQ (3, second->getCurve());
    EXPECT_FLOAT_EQ (2.0f, cue.getFadeTime (1));
}
