/*
 * Tests cue list playback through the engine's DMX output: go and back with tracking, jumps, the
 * ends of a list with off or loop, flash and toggle, the list level with auto start and auto off,
 * highest-level merging with the programmer on top, follow cues, move in black, cue numbering and
 * insertion, deletion, removal, renumbering, JSON round trips with broken input, and play while a
 * render thread ticks. Lists are built from JSON made by cue and listOf; a cue's id is its number
 * shifted left by 16 bits, so 65536 is cue 1 and 3 << 16 | 1 is cue 3.1. The at helper renders at
 * a given time, delivers the reports, and reads fixture 1's dimmer and pan bytes. A level L shows
 * as L × 255 rounded, for example 0.2 as 51 and 0.5 as 128.
 */
#include "PlaybackRig.h"
#include "RenderThreadTicker.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

using juce::String;
using juce::StringArray;
using ValueTestSupport::parse;

namespace
{
// One cue's JSON for fixture 1: a dimmer and a pan level (below 0: not in the cue), with a fade in and
// out, and a trigger.
String cue (float dimmer, float pan, float fade = 0.0f, int trigger = 0, int mib = 0)
{
    const auto change = [fade] (float level)
    {
        // The same fade applies both in and out, so the tests use one time for a cue's arrival and
        // its release.
        return "{\"endValue\": " + String (level) + ", \"fadeInTime\": " + String (fade) + ", \"fadeOutTime\": "
               + String (fade) + "}";
    };
    StringArray parts;
    // A negative level leaves the attribute out of the cue, so the value set by an earlier cue
    // tracks through.
    if (dimmer >= 0.0f)
        parts.add ("\"dimmer.dimmer\": " + change (dimmer));
    if (pan >= 0.0f)
        parts.add ("\"pos.pan\": " + change (pan));
    // trigger 1 makes the cue follow the one before; mib is written as given, and the
    // move-in-black case sets it on the cue whose moves are preset.
    return "{\"trigger\": " + String (trigger) + ", \"mib\": " + String (mib) + ", \"data\": {\"1\": {"
           + parts.joinIntoString (", ") + "}}}";
}

// A list's JSON with its cues numbered 1, 2, 3 ... and the given options.
String listOf (const StringArray& cues, const String& options = "\"autoStart\": true, \"autoOff\": true, \"offTime\": 1, \"priority\": 50, \"htp\": true, \"dimmer\": 1")
{
    StringArray members;
    for (int i = 0; i < cues.size(); ++i)
        members.add ("\"" + String ((i + 1) << 16) + "\": " + cues[i]);
    return "{" + options + ", \"cues\": {" + members.joinIntoString (", ") + "}}";
}

class CueListTest : public PlaybackTest
{
protected:
    // Four cues on fixture 1: 1 dimmer 0.2, 2 pan 0.4 (tracking: the dimmer stays), 3 dimmer 0.6,
    // 4 dimmer 1 and pan 1; each with a 1 s fade.
    CCueList* fourCues (const String& extraOptions = {})
    {
        // Each cue fades in 1 s, so half way, at 500 ms after a step, a dimmer going from 0 to 0.2
        // reads 26.
        const StringArray cues { cue (0.2f, -1.0f, 1.0f), cue (-1.0f, 0.4f, 1.0f), cue (0.6f, -1.0f, 1.0f), cue (1.0f, 1.0f, 1.0f) };
        String options = "\"autoStart\": true, \"autoOff\": true, \"offTime\": 1, \"priority\": 50, \"htp\": true, \"dimmer\": 1";
        if (extraOptions.isNotEmpty())
            options << ", " << extraOptions;
        return addList (1, listOf (cues, options));
    }

    // The dimmer and pan bytes of fixture 1 at a time.
    std::pair<int, int> at (juce::int64 ms)
    {
        // The list's reports are delivered after the render, so follow steps and progress are up
        // to date before the bytes are read.
        renderAndDeliver (ms);
        return { dmx (1, dimmerChannel), dmx (1, panChannel) };
    }
};

using Bytes = std::pair<int, int>;

// Counts a list's change messages as the views that follow it receive them.
class ListMessageCounter : private juce::ChangeListener
{
public:
    // Registers on construction and unregisters on destruction, so the counter must not outlive
    // the list it counts.
    explicit ListMessageCounter (CCueList& listToCount) : list (listToCount) { list.addChangeListener (this); }
    ~ListMessageCounter() override { list.removeChangeListener (this); }
    int count = 0;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    CCueList& list;
};
} // namespace

TEST_F (CueListTest, GoTracksForwardAndBackReleasesTheCurrentCue)
{
    auto* list = fourCues();
    EXPECT_FALSE (list->isRunning());

    list->go();
    EXPECT_EQ (0, list->getCurrentCueIndex());
    at (0);
    EXPECT_EQ (Bytes (26, 0), at (500)) << "cue 1 fades in with its own time";
    EXPECT_EQ (Bytes (51, 0), at (1000));

    list->go();
    at (1000);
    EXPECT_EQ (Bytes (51, 102), at (2000)) << "cue 2 adds its pan, cue 1's dimmer tracks";

    list->go();
    list->go();
    EXPECT_EQ (3, list->getCurrentCueIndex());
    at (2000);
    EXPECT_EQ (Bytes (255, 255), at (3000));

    list->back();
    EXPECT_EQ (2, list->getCurrentCueIndex());
    // Half way back, the dimmer going from 255 to 153 reads 204, and the pan going from 255 to 102
    // reads 179.
    at (3000);
    EXPECT_EQ (Bytes (204, 179), at (3500)) << "cue 4 fades out with its own time";
    EXPECT_EQ (Bytes (153, 102), at (4000)) << "cue 3's values show again";
}

TEST_F (CueListTest, JumpsApplyEveryCueOnTheWayOrReleaseThem)
{
    auto* list = fourCues();
    // Time 0 snaps: every cue up to 4 is applied, so both bytes read full at once.
    list->goToCue (4 << 16, 0.0f);
    EXPECT_EQ (3, list->getCurrentCueIndex());
    EXPECT_EQ (Bytes (255, 255), at (0));

    list->goToCue (2 << 16, 0.0f);
    EXPECT_EQ (Bytes (51, 102), at (25)) << "cues 3 and 4 released at once";

    list->goToCue (2 << 16, 0.0f);
    EXPECT_EQ (1, list->getCurrentCueIndex()) << "the current cue: nothing moves";
    EXPECT_EQ (Bytes (51, 102), at (50));

    // Cue 9 and indexes 7 and -1 do not exist, and each jump leaves cue 2 current.
    list->goToCue (9 << 16, 0.0f);
    list->goToCueIndex (7, 0.0f);
    list->goToCueIndex (-1, 0.0f);
    EXPECT_EQ (1, list->getCurrentCueIndex()) << "missing cues change nothing";

    // Going to cue 1 releases cue 2's pan, leaving only the dimmer at 0.2, which reads 51.
    list->goToCueIndex (0, 0.0f);
    EXPECT_EQ (Bytes (51, 0), at (75));
}

TEST_F (CueListTest, GoPastTheLastCueSwitchesOffOrLoops)
{
    auto* list = fourCues();
    list->goToCueIndex (3, 0.0f);
    at (0);
    list->go();
    EXPECT_FALSE (list->isRunning());
    at (0);
    // The off time is 1 s: half way through it, both 255 values read 128.
    EXPECT_EQ (Bytes (128, 128), at (500)) << "every cue fades out over the off time";
    EXPECT_EQ (Bytes (0, 0), at (1000));

    // The looping list has no fades, so values change at the next render. Cue 2 gives a dimmer of
    // 0.6 (153) and a pan of 0.4 (102).
    auto* looping = addList (2, listOf ({ cue (0.2f, -1.0f), cue (0.6f, 0.4f) }, "\"loop\": true, \"dimmer\": 1, \"offTime\": 1"));
    looping->go();
    looping->go();
    EXPECT_EQ (Bytes (153, 102), at (2000));
    looping->go();
    EXPECT_EQ (0, looping->getCurrentCueIndex());
    EXPECT_EQ (Bytes (51, 0), at (2025)) << "the first cue runs afresh";

    auto* single = addList (3, listOf ({ cue (-1.0f, 0.8f, 1.0f) }, "\"loop\": true, \"dimmer\": 1, \"priority\": 70"));
    single->go();
    at (3000);
    // Cue 1's pan of 0.8 over 1 s reads 204 once its fade ends.
    EXPECT_EQ (204, at (4000).second);
    single->go();
    EXPECT_EQ (0, single->getCurrentCueIndex());
    at (4000);
    EXPECT_EQ (204, at (4500).second) << "the one cue runs again, from what is on stage";
    EXPECT_NEAR (0.5f, single->getCue (0)->getProgress(), 0.01f) << "its fade runs again";
}

TEST_F (CueListTest, BackOnTheFirstCueSwitchesOffIntensityFirstOrWrapsToTheLast)
{
    // The off time is 2 s. Backing off the first cue fades the dimmer over that time, while the
    // pan holds for a further 0.5 s.
    auto* list = addList (1, listOf ({ cue (1.0f, 0.8f), cue (-1.0f, 0.2f) }, "\"dimmer\": 1, \"offTime\": 2"));
    list->go();
    at (0);
    list->back();
    EXPECT_FALSE (list->isRunning());
    at (0);
    EXPECT_EQ (Bytes (128, 204), at (1000)) << "intensity fades over the off time";
    EXPECT_EQ (Bytes (0, 204), at (2500)) << "the pan holds for off time + 0.5 s";
    EXPECT_EQ (Bytes (0, 0), at (3000));

    auto* looping = addList (2, listOf ({ cue (1.0f, -1.0f), cue (-1.0f, 0.2f), cue (-1.0f, 0.6f) }, "\"loop\": true, \"dimmer\": 1, \"priority\": 70"));
    looping->go();
    looping->back();
    // Back on the first cue of a looping list wraps to index 2: cue 3's pan of 0.6 reads 153, and
    // cue 1's dimmer tracks at 255.
    EXPECT_EQ (2, looping->getCurrentCueIndex());
    EXPECT_EQ (Bytes (255, 153), at (4000)) << "every cue after the first applied in order";
}

TEST_F (CueListTest, FlashToggleAndOff)
{
    auto* list = fourCues ("\"autoOff\": true");
    list->setDimmer (0.3f);
    // The flash runs cue 1 at level 1 and gives back the 0.3 level when it ends.
    list->flash (true);
    EXPECT_EQ (0, list->getCurrentCueIndex());
    EXPECT_FLOAT_EQ (1.0f, list->getDimmer());
    EXPECT_EQ (51, at (0).first) << "the first cue at once, at full level";
    list->flash (false);
    EXPECT_FLOAT_EQ (0.3f, list->getDimmer());
    EXPECT_FALSE (list->isRunning());
    EXPECT_EQ (0, at (25).first) << "switched off at once";

    // A list that was on stays on after the flash.
    list->goToCueIndex (2, 0.0f);
    list->flash (true);
    list->flash (false);
    EXPECT_EQ (2, list->getCurrentCueIndex());
    // 0.6 at list level 0.3 is 0.18, and 0.18 × 255 = 45.9, which reads 46.
    EXPECT_EQ (46, at (50).first) << "0.6 at level 0.3";

    list->toggle();
    EXPECT_FALSE (list->isRunning());
    list->toggle();
    EXPECT_EQ (0, list->getCurrentCueIndex());

    list->off (true, false);
    EXPECT_FALSE (list->isRunning());
    at (75);
    EXPECT_EQ (0, at (1100).first) << "the toggle's intensity-first release ends too";
}

TEST_F (CueListTest, TheLevelScalesIntensityOnlyAndStartsAndStopsTheList)
{
    auto* list = fourCues();
    list->goToCueIndex (3, 0.0f);
    list->setDimmer (0.5f);
    EXPECT_EQ (Bytes (128, 255), at (0)) << "the pan is not an intensity";

    // A level this small counts as zero, so auto off switches the list off and the dimmer fades
    // out over the 1 s off time.
    list->setDimmer (0.0009f);
    EXPECT_FALSE (list->isRunning()) << "auto off";
    at (0);
    EXPECT_EQ (0, at (1000).first);

    list->setDimmer (0.0f);
    list->setDimmer (0.5f);
    EXPECT_EQ (0, list->getCurrentCueIndex()) << "auto start runs a go";

    // With both autos off, level 0 leaves the list running, and level 1 does not start a list that
    // was switched off.
    list->setAutoStart (false);
    list->setAutoOff (false);
    list->setDimmer (0.0f);
    EXPECT_TRUE (list->isRunning());
    list->off (true, false);
    list->setDimmer (1.0f);
    EXPECT_FALSE (list->isRunning());
}

TEST_F (CueListTest, IntensitiesMergeHighestBetweenListsAndTheProgrammerOverrides)
{
    auto* first = addList (1, listOf ({ cue (0.6f, 0.2f) }, "\"htp\": true, \"dimmer\": 1, \"priority\": 50"));
    auto* second = addList (2, listOf ({ cue (0.4f, 0.8f) }, "\"htp\": true, \"dimmer\": 1, \"priority\": 50"));
    first->go();
    second->go();
    // The dimmer takes the higher of 0.6 (153) and 0.4; the pan is not merged by level, and the
    // later go's 0.8 (204) shows.
    EXPECT_EQ (Bytes (153, 204), at (0)) << "highest dimmer, latest pan";

    second->setDimmer (1.0f);
    first->setDimmer (0.5f);
    EXPECT_EQ (102, at (25).first) << "0.6 x 0.5 = 0.3 below list 2's 0.4";

    program (1, "dimmer.dimmer", 0.1f);
    program (1, "pos.pan", 0.5f);
    // The programmer's 0.1 (26) and 0.5 (128) replace the lists' values, even the higher dimmer.
    EXPECT_EQ (Bytes (26, 128), at (50)) << "the programmer takes over";
    clearProgrammer();
    EXPECT_EQ (Bytes (102, 204), at (75)) << "and gives back to the lists";
}

TEST_F (CueListTest, FollowCuesRunWhenTheCueBeforeHasFinished)
{
    // Cues 2 and 3 have trigger 1 and follow on their own; cue 4 has none and waits for a go.
    auto* list = addList (1, listOf ({ cue (1.0f, -1.0f, 1.0f), cue (-1.0f, 0.4f, 1.0f, 1), cue (-1.0f, 0.8f, 0.0f, 1),
                                       cue (0.2f, -1.0f, 0.0f) }, "\"dimmer\": 1"));
    list->go();
    at (0);
    at (990);
    EXPECT_EQ (0, list->getCurrentCueIndex());
    at (1000);
    EXPECT_EQ (1, list->getCurrentCueIndex()) << "cue 2 follows once cue 1 has completed";
    at (1000);
    // Cue 2 fades its pan to 0.4 over 1 s, so half way it reads 51.
    EXPECT_EQ (Bytes (255, 51), at (1500)) << "half way through cue 2";
    EXPECT_EQ (1, list->getCurrentCueIndex());
    at (2000);
    EXPECT_EQ (2, list->getCurrentCueIndex()) << "cue 3 follows cue 2";
    // Cue 3 has no fade, so its pan of 0.8 reads 204 at the first render after it follows.
    EXPECT_EQ (Bytes (255, 204), at (2025));
    at (3000);
    EXPECT_EQ (2, list->getCurrentCueIndex()) << "cue 4 waits for a go";
}

TEST_F (CueListTest, AStaleFinishedStepDoesNothing)
{
    auto* list = addList (1, listOf ({ cue (1.0f, -1.0f), cue (-1.0f, 0.4f, 5.0f), cue (-1.0f, 0.8f, 0.0f, 1) }, "\"dimmer\": 1"));
    list->go();
    // Cue 1 has no fade, so this render finishes it, but its report stays queued until delivered.
    renderAt (0); // cue 1 has finished; its step is not delivered yet
    list->go();   // the operator moves on first
    list->deliverRenderReports();
    // Cue 1's finish is reported after the go to cue 2, and cue 2 has a 5 s fade still running, so
    // cue 3 must not start.
    list->cueFinished (65536);
    EXPECT_EQ (1, list->getCurrentCueIndex()) << "cue 3 follows cue 2, not cue 1";

    // A follow cue after a cue without changes never starts.
    auto* empty = addList (2, listOf ({ R"({"data": {}})", cue (0.5f, -1.0f, 0.0f, 1) }, "\"dimmer\": 1"));
    // The first cue holds no changes; the follow cue after it stays waiting even well past any
    // fade.
    empty->go();
    at (5000);
    at (6000);
    EXPECT_EQ (0, empty->getCurrentCueIndex());
}

TEST_F (CueListTest, TheEnginesNotifierDeliversTheFinishedStep)
{
    auto* list = addList (1, listOf ({ cue (1.0f, -1.0f), cue (-1.0f, 0.4f, 0.0f, 1) }, "\"dimmer\": 1"));
    juce::StringArray scripts;
    // The script runner is shared by all lists; each script a finished cue runs is collected here,
    // and the runner is cleared at the end so later cases run no scripts.
    CCueList::setScriptRunner ([&scripts] (const String& script) { scripts.add (script); });
    list->getCue (0)->setScript ("dmx.ok();");

    list->go();
    renderAt (0);
    // No reports are delivered by hand, so the follow step to cue 2 must arrive through messages
    // pumped from the engine's notifier.
    EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([list] { return list->getCurrentCueIndex() == 1; }));
    EXPECT_EQ (StringArray ("dmx.ok();"), scripts);
    CCueList::setScriptRunner ({});
}

TEST_F (CueListTest, ReportsOfARenderOnAnotherThreadArriveThroughTheEnginesNotifier)
{
    // Nothing here delivers reports by hand and the list has no timer of its own: the progress and the
    // follow step come through the engine's notifier while the render thread renders, and the notifier
    // sleeps once the show has settled.
    auto* list = addList (1, listOf ({ cue (1.0f, -1.0f, 0.5f), cue (-1.0f, 0.4f, 0.0f, 1) }, "\"dimmer\": 1"));
    ListMessageCounter messages (*list);
    list->go();
    RenderThreadTicker render (*engine, t0);
    EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([list] { return list->getCurrentCueIndex() == 1; }));
    EXPECT_EQ (1.0f, list->getCue (0)->getProgress());
    // The follow step's go may come after the thread's last tick: the show settles under the ticks
    // rendered here, as it would under the console's next ones.
    const auto lastTick = render.stop();
    // Four more ticks are rendered by hand after the thread stops; each one is marked dirty so it
    // renders, and together they let the notifier see the show settle and stop.
    for (int i = 1; i <= 4; ++i)
    {
        engine->markDirty();
        engine->tick (lastTick + i * CEngine::renderPeriodMs);
    }
    EXPECT_GT (messages.count, 1) << "the progress is reported while the cue fades";
    EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([this] { return ! engine->isOutputNotifierRunning(); }));
}

TEST_F (CueListTest, MoveInBlackPresetsTheNextMovesWhileDark)
{
    // Cue 3 has mib set, a 2 s fade and a pan of 0.8. The given second cue decides whether its pan
    // can be preset in the dark beforehand.
    const auto mibList = [] (const String& second)
    {
        return listOf ({ cue (1.0f, 0.2f), second, cue (1.0f, 0.8f, 2.0f, 0, 1) }, "\"dimmer\": 1");
    };

    auto* list = addList (1, mibList (cue (0.0f, -1.0f)));
    auto second = list->getCue (1);
    EXPECT_EQ (String ("2"), list->getCue (2)->getMoveInBlackCueNumber());
    auto pan = second->getMoveInBlackData().getChange (1, "pos.pan");
    ASSERT_NE (nullptr, pan.get());
    EXPECT_FLOAT_EQ (0.8f, pan->getEndValue());
    // The preset waits 1 s and snaps with no fade; the dimmer is left to cue 3 itself.
    EXPECT_FLOAT_EQ (1.0f, pan->getDelayInTime());
    EXPECT_FLOAT_EQ (0.0f, pan->getFadeInTime());
    EXPECT_EQ (nullptr, second->getMoveInBlackData().getChange (1, "dimmer.dimmer").get());
    EXPECT_TRUE (list->getCue (0)->getMoveInBlackData().isEmpty()) << "the first cue never moves in black";

    list->go();
    list->go();
    EXPECT_EQ (Bytes (0, 51), at (0)) << "cue 2 has finished at once";
    EXPECT_EQ (Bytes (0, 51), at (25));
    EXPECT_EQ (Bytes (0, 51), at (1000)) << "the move waits 1 s";
    // After the 1 s wait the pan snaps to 0.8 (204) while the dimmer is 0.
    EXPECT_EQ (Bytes (0, 204), at (1025)) << "and snaps while dark";
    list->go();
    at (1025);
    // Cue 3's dimmer goes from 0 to 1 over 2 s and reads 128 half way, while the pan is already in
    // place.
    EXPECT_EQ (Bytes (128, 204), at (2025)) << "cue 3 fades in without a visible move";

    // No preset happens when cue 2 itself sets the pan, or when it is not dark (dimmer 0.5).
    for (const auto& touching : { cue (0.0f, 0.5f), cue (0.5f, -1.0f) })
    {
        auto* other = addList (2, mibList (touching));
        EXPECT_TRUE (other->getCue (1)->getMoveInBlackData().isEmpty()) << touching;
        EXPECT_EQ (String(), other->getCue (2)->getMoveInBlackCueNumber());
        engine->removeCueList (2);
    }
}

TEST_F (CueListTest, NextCueNumbersAndAddingCues)
{
    auto* list = addList (1, listOf ({ cue (1.0f, -1.0f), cue (0.5f, -1.0f), cue (0.2f, -1.0f), cue (0.1f, -1.0f) }));
    struct Case { int after, next; };
    // After 0 comes cue 1. After 3 comes 3.1, because 4 already exists. After 3.1 comes 3.2. After
    // the last cue, 4, or a missing 9 comes the next whole number. After 32767 there is none, so 0
    // is returned.
    for (const auto& c : { Case { 0, 65536 }, Case { 3 << 16, 3 << 16 | 1 }, Case { 3 << 16 | 1, 3 << 16 | 2 },
                           Case { 4 << 16, 5 << 16 }, Case { 9 << 16, 10 << 16 }, Case { 32767 << 16, 0 } })
        EXPECT_EQ (c.next, list->getNextCueID (c.after)) << c.after;

    program (2, "pos.pan", 0.5f);
    list->goToCueIndex (2, 0.0f);
    // Cue 3 is current, so the new cue takes 3.1 and records fixture 2's pan from the programmer.
    ASSERT_TRUE (list->addNewCue()) << "3.1 after the current cue 3";
    EXPECT_EQ (3 << 16 | 1, list->getCue (3)->getID());
    EXPECT_EQ (2, list->getCurrentCueIndex()) << "cue 3 stays current and the new cue is not applied";
    EXPECT_NE (nullptr, list->getCue (3)->getData().getChange (2, "pos.pan").get());

    // The cue is inserted after 3.1, as 3.2; the list keeps it because the insert succeeded.
    ASSERT_TRUE (list->insertCue (new CCue (0, 0, parse (cue (0.3f, -1.0f))), 3 << 16 | 1));
    list->goToCueIndex (3, 0.0f);
    auto* clash = new CCue (0, 0, juce::var());
    // After 3 the next free number would be 3.1, which is taken, so the insert fails and the cue
    // stays the caller's to delete.
    EXPECT_FALSE (list->insertCue (clash, 3 << 16)) << "3.1 is taken";
    EXPECT_FALSE (list->addNewCue()) << "3.2 is taken";
    delete clash;

    auto first = std::make_unique<CCue> (0, 0, parse (cue (0.3f, -1.0f)));
    EXPECT_FALSE (list->insertCue (first.get(), 0)) << "cue 1 is taken: the caller keeps the cue";
    // Four cues plus 3.1 and 3.2; the refused cues were not added.
    EXPECT_EQ (6, list->getNumCues());
}

TEST_F (CueListTest, DeletingCuesKeepsTheCurrentOneAndLeavesNothingStuck)
{
    auto* list = fourCues();
    // Time -1 is used here and in the render-thread case below; after it, cue 3's 1 s fade is
    // still running at 0 and complete by 1000.
    list->goToCueIndex (2, -1.0f);
    at (0);
    EXPECT_EQ (Bytes (153, 102), at (1000));
    list->deleteCue (3 << 16);
    EXPECT_EQ (1, list->getCurrentCueIndex()) << "its predecessor is current";
    at (1000);
    // Cue 3 is deleted while current: its dimmer fades back from 153 to cue 1's 51 over 1 s,
    // reading 102 half way, while cue 2's pan stays at 102.
    EXPECT_EQ (Bytes (102, 102), at (1500)) << "the current cue fades out with its own time";

    list->goToCueIndex (2, 0.0f);
    // Deleting cue 1 shifts the indexes, but cue 4 stays current, now at index 1.
    list->deleteCue (65536);
    EXPECT_EQ (1, list->getCurrentCueIndex()) << "the same cue stays current";
    EXPECT_EQ (4 << 16, list->getCurrentCue()->getID());

    auto* first = addList (2, listOf ({ cue (0.5f, -1.0f) }, "\"dimmer\": 1, \"priority\": 70"));
    first->go();
    // Deleting the only cue of a running list leaves it switched off.
    first->deleteCue (65536);
    EXPECT_FALSE (first->isRunning());

    // A looping list wraps on back: the deleted first cue must still come off the lights.
    for (const auto& cues : { StringArray { cue (0.9f, -1.0f) }, StringArray { cue (0.9f, -1.0f), cue (-1.0f, 0.3f) } })
    {
        engine->removeCueList (1);
        engine->removeCueList (2);
        auto* looping = addList (3, listOf (cues, "\"loop\": true, \"dimmer\": 1, \"priority\": 70"));
        looping->go();
        // 0.9 × 255 = 229.5, which reads 230.
        EXPECT_EQ (230, at (3000).first);
        looping->deleteCue (65536);
        EXPECT_EQ (0, at (3025).first) << cues.size() << " cues";
        engine->removeCueList (3);
    }
}

TEST_F (CueListTest, RemovingARunningListTakesItsValuesOff)
{
    auto* list = fourCues();
    list->goToCueIndex (3, 0.0f);
    EXPECT_EQ (Bytes (255, 255), at (0));
    engine->removeCueList (1);
    EXPECT_EQ (Bytes (0, 0), at (25));
}

TEST_F (CueListTest, RenumberingReappliesAnAppliedCueAndSortingKeepsTheCurrentOne)
{
    auto* list = fourCues();
    list->goToCueIndex (1, 0.0f);
    // Cue 2 is current while cue 1 moves to 7; after sorting, cue 2 is at index 0, and cue 1's
    // dimmer of 0.2 is applied again as cue 7.
    EXPECT_TRUE (list->moveCue (65536, 7 << 16));
    list->sortCues();
    EXPECT_EQ (0, list->getCurrentCueIndex()) << "cue 2 is still current, now first";
    EXPECT_EQ (2 << 16, list->getCurrentCue()->getID());
    EXPECT_EQ (Bytes (51, 102), at (0)) << "the moved cue was applied again under its new number";
    EXPECT_FALSE (list->moveCue (99 << 16, 5 << 16));
}

TEST_F (CueListTest, JSONRestoresTheCurrentCueAndSkipsBrokenEntries)
{
    auto* list = addList (1, listOf ({ cue (0.2f, -1.0f), cue (-1.0f, 0.4f), cue (0.6f, -1.0f), cue (1.0f, 1.0f) },
                                     "\"name\": \"Main\", \"loop\": true, \"offTime\": 2.5, \"priority\": 60, \"currentCueIndex\": 2"));
    EXPECT_EQ (2, list->getCurrentCueIndex());
    EXPECT_FLOAT_EQ (0.0f, list->getDimmer()) << "no \"dimmer\": level 0";
    list->setDimmer (1.0f);
    EXPECT_EQ (Bytes (153, 102), at (0)) << "cues 1 to 3 applied at once";

    auto written = list->toJSON();
    auto* copy = new CCueList (2);
    engine->addCueList (copy);
    copy->fromJSON (parse (juce::JSON::toString (written)));
    // Writing the copy again gives the same JSON, so every option and cue survives the round trip.
    EXPECT_EQ (juce::JSON::toString (written), juce::JSON::toString (copy->toJSON()));
    EXPECT_EQ (String ("Main"), copy->getName());

    // The priority clamps to INT_MAX and the NaN off time reads 0. Cue keys that are not whole cue
    // ids, and entries that are not objects, are skipped. The index 1e12 is out of range, so no
    // cue is made current.
    auto* broken = addList (3, R"({"priority": 1e300, "offTime": "NaN", "dimmer": -1e400, "currentCueIndex": 1e12,
        "cues": {"abc": {"data": {}}, "0": {"data": {}}, "-65536": {"data": {}}, "131072": [1, 2], "65536": {"data": 7},
                 "196608": {"trigger": "x", "data": {"1": {"pos.pan": {"endValue": 0.5}}}}, "1e20": {}}})");
    EXPECT_EQ (2, broken->getNumCues()) << "cues 1 and 3 load, the rest is broken";
    EXPECT_EQ (INT_MAX, broken->getPriority());
    EXPECT_FLOAT_EQ (0.0f, broken->getOffTime());
    EXPECT_FALSE (broken->isRunning()) << "index out of range restores nothing";

    // "cues" is not an object, so the list has no cues, and every action below must leave it
    // switched off.
    auto* empty = addList (4, "{\"cues\": 5}");
    for (auto action : { &CCueList::go, &CCueList::toggle, &CCueList::back })
    {
        (empty->*action)();
        EXPECT_FALSE (empty->isRunning());
    }
    empty->flash (true);
    empty->flash (false);
    empty->off (false, true);
    EXPECT_FALSE (empty->isRunning());
    EXPECT_EQ (nullptr, empty->getCurrentCue().get());
}

TEST_F (CueListTest, PlayingWhileTheRenderThreadTicksStaysSound)
{
    auto* list = addList (1, listOf ({ cue (1.0f, 0.2f, 0.05f), cue (0.5f, 0.8f, 0.0f, 1), cue (-1.0f, 0.4f, 0.1f),
                                       cue (0.3f, -1.0f, 0.0f, 1) }, "\"loop\": true, \"dimmer\": 1, \"offTime\": 0.05"));
    RenderThreadTicker render (*engine, t0);

    // A fixed seed gives the same 2000 random actions on each run, while the render thread ticks
    // in parallel.
    juce::Random random (7);
    for (int step = 0; step < 2000; ++step)
    {
        switch (random.nextInt (9))
        {
            case 0: list->go(); break;
            case 1: list->back(); break;
            case 2: list->goToCueIndex (random.nextInt (5), random.nextBool() ? 0.0f : -1.0f); break;
            case 3: list->flash (random.nextBool()); break;
            case 4: list->setDimmer (random.nextFloat()); break;
            case 5: list->off (random.nextBool(), random.nextBool()); break;
            case 6:
                // Deleting only while more than two cues remain keeps the list from running empty.
                if (list->getNumCues() > 2)
                    list->deleteCue (list->getCue (random.nextInt (list->getNumCues()))->getID());
                else
                {
                    auto added = std::make_unique<CCue> (0, 0, parse (cue (random.nextFloat(), random.nextFloat(), 0.02f, 1, 1)));
                    // On a successful insert the list owns the cue and the pointer is released;
                    // otherwise the unique pointer deletes it.
                    if (list->insertCue (added.get(), list->getLastCue()->getID()))
                        added.release();
                }
                break;
            case 7: list->sortCues(); break;
            default: list->deliverRenderReports(); break;
        }
    }

    const auto lastTick = render.stop();
    // Switches the list off after the thread has stopped, then renders a short step and a very
    // long one, so any releases still running end and the dimmer reads 0.
    list->off (true, false);
    // Releases of cues above the current one (stepped back from, or deleted) are not the off's to end:
    // they start at the next tick, if the render thread has not started them yet, and run out in their
    // own time.
    renderAt (lastTick - t0 + 25);
    renderAt (lastTick - t0 + 100000);
    EXPECT_EQ (0, dmx (1, dimmerChannel));
}

TEST_F (CueListTest, RecordedCuesPlayWhatTheProgrammerHeldAndAnUpdateShowsAtOnce)
{
    auto* list = new CCueList (1);
    engine->addCueList (list);
    // The fourth argument records a 2 s fade with each value.
    program (1, "dimmer.dimmer", 1.0f, 2.0f);
    program (1, "pos.pan", 0.6f, 2.0f);
    ASSERT_TRUE (list->addNewCue());
    clearProgrammer();
    program (2, "dimmer.dimmer", 0.5f);
    ASSERT_TRUE (list->addNewCue());
    clearProgrammer();
    EXPECT_EQ (2, list->getNumCues());
    EXPECT_EQ (Bytes (0, 0), at (0)) << "recording plays nothing";

    list->go();
    at (0);
    // Half way through the recorded 2 s fade, the dimmer reaches 0.5 (128) and the pan 0.3 (77).
    EXPECT_EQ (Bytes (128, 77), at (1000)) << "cue 1 with the recorded 2 s fade";

    // What the programmer's "update current cue" does: record again, recompute, show at once.
    program (1, "pos.pan", 0.2f);
    auto* current = list->getCurrentCue().get();
    ASSERT_NE (nullptr, current);
    // The current cue records the programmer's pan of 0.2, the list's move-in-black data is
    // computed again, and restart with 0 snaps the cue, so 51 shows at the next render.
    current->update();
    list->updateMoveInBlack();
    current->restart (0.0f);
    clearProgrammer();
    EXPECT_EQ (Bytes (255, 51), at (1025));

    list->go();
    at (1025);
    EXPECT_EQ (Bytes (255, 51), at (1525)) << "fixture 1 tracks";
    // Cue 2 was recorded without a fade and took the 1 s cue time: at 500 ms its 0.5 dimmer on
    // fixture 2 reads 64, from 63.75 rounded.
    EXPECT_EQ (64, dmx (2, dimmerChannel)) << "cue 2 took the cue time of 1 s";
    at (2025);
    EXPECT_EQ (128, dmx (2, dimmerChannel));
}
