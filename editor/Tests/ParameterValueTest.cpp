/*
 * Tests CParameterValue, which keeps one parameter's stack of CParameterValueChange objects and
 * merges them into a level and a DMX byte. Each test builds a value with makeValue, pushes changes
 * made by the programmer and cue helpers, and calls render at chosen millisecond times to move
 * fades along. It then checks the byte, getValue, the top change, or which changes are still
 * alive. Changes go to addChange as raw pointers, and WeakReference checks show when the value has
 * deleted them. Cue lists registered through addList decide whether lists merge highest-first or
 * latest-first, and how much their intensity is dimmed.
 */
#include "CParameterValue.h"
#include "ValueTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using juce::String;
using ValueTestSupport::parse;

namespace
{
// Base clock in milliseconds: tests move time forward by adding offsets to it, and each fade is
// timed from the first render after it begins.
constexpr juce::int64 t0 = 1700000000000;

// Gets `engine` from EngineTest, so master, blackout, cue lists, effects and presets set in one
// test step act on every value rendered afterwards in that test.
class ParameterValueTest : public ValueTestSupport::EngineTest
{
protected:
    // A value of an 8-bit parameter on channel 1, outside any fixture.
    std::unique_ptr<CParameterValue> makeValue (const String& type, const String& extra = {})
    {
        // Builds the JSON text and puts any extra fields after a comma, so makeValue ("color.red",
        // "\"default\": 0.2") parses {"type": "color.red", "channel": 1, "default": 0.2}.
        const auto json = parse ("{\"type\": \"" + type + "\", \"channel\": 1" + (extra.isEmpty() ? String() : ", " + extra) + "}");
        return std::make_unique<CParameterValue> (CParameter (json), nullptr);
    }

    // Renders the value at the time and returns the DMX byte it wrote.
    int render (CParameterValue& value, juce::int64 nowMs)
    {
        // Two bytes, and the second must stay zero: an 8-bit parameter must write only
        // footprint[0], so any write past it fails the check.
        juce::uint8 footprint[2] = {};
        value.writeDMX (footprint, 1, nowMs);
        EXPECT_EQ (0, footprint[1]);
        return footprint[0];
    }

    // Returns a new change that the caller passes to addChange. The fade is in seconds: with 2.0,
    // the level reaches its midpoint about 1000 ms after its first render.
    CParameterValueChange* programmer (float endValue, float fade = 0.0f)
    {
        auto* change = new CParameterValueChange (endValue);
        change->setSourceType (CParameterValueChange::sourceProgrammer);
        change->setPriority (CParameterValueChange::programmerPriority);
        change->setFadeInTime (fade);
        return change;
    }

    // The default cueID is 65536, and the tests use 131072 for a second cue of the same list.
    // Priority defaults to CCueList::priorityNormal.
    CParameterValueChange* cue (float endValue, int listID, int cueID = 65536, int priority = CCueList::priorityNormal)
    {
        auto* change = new CParameterValueChange (endValue);
        change->setSourceType (CParameterValueChange::sourceCue);
        change->setCueIDs (listID, cueID);
        change->setPriority (priority);
        return change;
    }

    // htp picks highest-takes-precedence merging against latest-takes-precedence. The dimmer
    // scales intensity levels from the list, so 0.8 in a list dimmed to 0.5 shows 0.4.
    CCueList* addList (int listID, bool htp, float dimmer = 1.0f)
    {
        auto* list = new CCueList (listID);
        list->setHTP (htp);
        list->setDimmer (dimmer);
        engine->addCueList (list);
        return list;
    }
};
} // namespace

TEST_F (ParameterValueTest, WithoutChangesTheBaseValueShows)
{
    auto value = makeValue ("color.red", "\"default\": 0.25, \"highlight\": 0.7");
    // With no change, the byte comes from the default: 0.25 × 255 = 63.75, which rounds to 64.
    EXPECT_EQ (64, render (*value, t0));
    EXPECT_FLOAT_EQ (0.25f, value->getValue());
    EXPECT_FLOAT_EQ (0.25f, value->getTargetValue());

    value->setDefaultOverride (0.5f);
    // The override replaces the default: 0.5 × 255 = 127.5 gives 128.
    EXPECT_EQ (128, render (*value, t0));

    value->setHighlight (true);
    EXPECT_EQ (179, render (*value, t0)); // 0.7 x 255 = 178.5
    EXPECT_FLOAT_EQ (0.7f, value->getValue());

    // While highlighted the stack is not shown.
    value->addChange (programmer (0.1f), false);
    EXPECT_EQ (179, render (*value, t0));

    value->setHighlight (false);
    // With highlight off, the programmer's 0.1 shows: 0.1 × 255 = 25.5 gives 26.
    EXPECT_EQ (26, render (*value, t0));
}

TEST_F (ParameterValueTest, HighlightOnlyWhereItShowsSomething)
{
    struct Case { const char* extra; bool highlights; };
    // Highlight takes effect only when the highlight level is non-zero and differs from the
    // default.
    const Case cases[] = {
        { "\"default\": 0.2, \"highlight\": 0.7", true },
        { "\"default\": 0.7, \"highlight\": 0.7", false },
        { "\"default\": 0.2, \"highlight\": 0", false },
    };

    for (const auto& c : cases)
    {
        auto value = makeValue ("color.red", c.extra);
        value->setHighlight (true);
        EXPECT_EQ (c.highlights, value->isHighlighted()) << c.extra;
    }

    // The dimmer's highlight is always full.
    auto dimmer = makeValue ("dimmer.dimmer");
    dimmer->setHighlight (true);
    // No highlight level is given here, and the dimmer still highlights at 255.
    EXPECT_EQ (255, render (*dimmer, t0));
}

TEST_F (ParameterValueTest, MasterAndBlackoutActOnIntensityOnly)
{
    struct Case { const char* type; bool markIntensity; float master; bool blackout; int expected; };
    // 0.8 × 255 = 204. Master 0.5 halves intensity to 102, and blackout forces it to 0. Colour and
    // position keep 204 unless setIntensity (true) marks them as intensity.
    const Case cases[] = {
        { "dimmer.dimmer",           false, 1.0f, false, 204 },
        { "dimmer.dimmer",           false, 0.5f, false, 102 },
        { "dimmer.dimmer",           false, 0.5f, true,  0 },
        { "dimmer.backgrounddimmer", false, 0.5f, false, 102 },
        { "color.red",               false, 0.5f, false, 204 },
        { "color.red",               false, 1.0f, true,  204 },
        { "color.red",               true,  0.5f, false, 102 },
        { "pos.pan",                 false, 0.0f, true,  204 },
    };

    for (const auto& c : cases)
    {
        // The engine carries over between cases, so blackout is flipped only when it differs from
        // the wanted state, because toggleBlackout inverts it.
        engine->setMaster (c.master, false, nullptr);
        if (engine->isBlackout() != c.blackout)
            engine->toggleBlackout();

        auto value = makeValue (c.type);
        if (c.markIntensity)
            value->setIntensity (true);
        value->addChange (programmer (0.8f), false);

        EXPECT_EQ (c.expected, render (*value, t0)) << c.type << " master " << c.master << " blackout " << c.blackout;
        EXPECT_FLOAT_EQ (0.8f, value->getValue()) << "the value field is before master and blackout";
    }
}

TEST_F (ParameterValueTest, CueListDimmerScalesIntensityInTheMerge)
{
    addList (1, true, 0.5f);
    addList (2, true, 1.0f);

    auto dimmer = makeValue ("dimmer.dimmer");
    dimmer->addChange (cue (0.8f, 1), false);
    // List 1's dimmer of 0.5 scales 0.8 to 0.4, which is byte 102.
    EXPECT_EQ (102, render (*dimmer, t0));
    EXPECT_FLOAT_EQ (0.4f, dimmer->getValue());

    // 0.4 from list 1 merges with 0.3 from list 2: the higher wins.
    dimmer->addChange (cue (0.3f, 2), false);
    // The comma operator renders first, so getValue reads the merged result of this tick.
    EXPECT_FLOAT_EQ (0.4f, (render (*dimmer, t0), dimmer->getValue()));

    // The dimmer level does not touch parameters that are not intensity.
    auto red = makeValue ("color.red");
    red->addChange (cue (0.8f, 1), false);
    // Colour is not intensity, so list 1's dimmer leaves 0.8 at 204.
    EXPECT_EQ (204, render (*red, t0));
}

TEST_F (ParameterValueTest, HighestTakesPrecedenceBetweenListsUntilTheProgrammerTakesOver)
{
    addList (1, true);
    addList (2, true);

    auto dimmer = makeValue ("dimmer.dimmer");
    dimmer->addChange (cue (0.6f, 1), false);
    dimmer->addChange (cue (0.4f, 2), false);
    render (*dimmer, t0);
    EXPECT_FLOAT_EQ (0.6f, dimmer->getValue());

    // Programmer priority beats both cue lists even though 0.1 is below 0.6.
    dimmer->addChange (programmer (0.1f), false);
    render (*dimmer, t0);
    EXPECT_FLOAT_EQ (0.1f, dimmer->getValue());

    // Latest takes precedence between lists that are not HTP.
    addList (3, false);
    addList (4, false);
    auto other = makeValue ("dimmer.dimmer");
    other->addChange (cue (0.6f, 3), false);
    other->addChange (cue (0.4f, 4), false);
    render (*other, t0);
    // With neither list HTP, the change added last wins, so 0.4 shows rather than the higher 0.6.
    EXPECT_FLOAT_EQ (0.4f, other->getValue());
}

TEST_F (ParameterValueTest, LaterChangeOfOneListReplacesItsEarlierLevelInTheMerge)
{
    addList (1, true);
    addList (2, true);

    auto dimmer = makeValue ("dimmer.dimmer");
    dimmer->addChange (cue (0.9f, 1, 65536), false);
    dimmer->addChange (cue (0.3f, 2), false);
    dimmer->addChange (cue (0.2f, 1, 131072), false);
    render (*dimmer, t0);
    // List 1's second cue replaces its 0.9, so HTP compares 0.2 with 0.3.
    EXPECT_FLOAT_EQ (0.3f, dimmer->getValue()) << "list 1 now stands at 0.2, list 2 at 0.3";
}

// The first few lists of a merge are kept apart from the rest; the highest level and each list's latest
// level must count wherever its list landed.
TEST_F (ParameterValueTest, MergeOfManyListsTakesTheHighestOfEachListsLatestLevel)
{
    // Seven lists at levels 0.1 to 0.7, enough to spread across both groups that the merge keeps
    // apart.
    constexpr int numLists = 7;
    for (int listID = 1; listID <= numLists; ++listID)
        addList (listID, true);

    auto dimmer = makeValue ("dimmer.dimmer");
    for (int listID = 1; listID <= numLists; ++listID)
        dimmer->addChange (cue (0.1f * (float) listID, listID), false);
    render (*dimmer, t0);
    EXPECT_FLOAT_EQ (0.7f, dimmer->getValue()) << "the last list is the highest";

    // Newer levels of the two highest lists, the last one now below the one before it.
    dimmer->addChange (cue (0.05f, numLists, 131072), false);
    dimmer->addChange (cue (0.55f, numLists - 1, 131072), false);
    render (*dimmer, t0 + 25);
    EXPECT_FLOAT_EQ (0.55f, dimmer->getValue());

    // List 2 jumps to 0.95 and must win even though its earlier level was among the lowest.
    dimmer->addChange (cue (0.95f, 2, 131072), false);
    render (*dimmer, t0 + 50);
    EXPECT_FLOAT_EQ (0.95f, dimmer->getValue()) << "a list kept among the first few rises above all";
}

TEST_F (ParameterValueTest, PriorityThenAgeOrderTheStack)
{
    auto value = makeValue ("color.red");
    auto* top = programmer (0.9f);
    value->addChange (top, false);

    auto* earlier = cue (0.2f, 1, 65536, 5);
    auto* later = cue (0.4f, 1, 131072, 5);
    value->addChange (earlier, false);
    value->addChange (later, false);

    // Priority ranks first: the programmer sits above both priority-5 cues whatever their levels.
    EXPECT_EQ (top, value->getTopChange().get());
    render (*value, t0);
    EXPECT_FLOAT_EQ (0.9f, value->getValue());
    EXPECT_EQ (String ("programmer"), value->getSourceType());
    EXPECT_TRUE (value->hasProgrammerChange());

    // Releasing programmer changes with no fade removes the top at once. Of the two equal-priority
    // cues, the one added later becomes top.
    value->release (CParameterValueChange::sourceProgrammer, 0, 0, 0.0f, 0.0f);
    EXPECT_EQ (later, value->getTopChange().get());
    render (*value, t0);
    EXPECT_FLOAT_EQ (0.4f, value->getValue());
    EXPECT_FLOAT_EQ (0.4f, value->getTargetValue());
    EXPECT_EQ (String ("cue"), value->getSourceType());
    EXPECT_FALSE (value->hasProgrammerChange());
}

TEST_F (ParameterValueTest, NewerProgrammerChangeFadesFromTheOlderAndDropsIt)
{
    auto value = makeValue ("color.red");
    juce::WeakReference<CParameterValueChange> older = programmer (0.3f);
    value->addChange (older.get(), false);
    render (*value, t0);

    auto* newer = programmer (0.7f, 2.0f);
    value->addChange (newer, false);
    // The newer change starts from the older one's displayed 0.3.
    EXPECT_FLOAT_EQ (0.3f, newer->getStartValue());

    // On this tick the newer change overtakes the older, deletes it and starts its 2 s fade. At
    // t0+1100 it is halfway, 0.3 + 0.4 / 2 = 0.5, and at t0+2100 it reaches 0.7.
    render (*value, t0 + 100);
    EXPECT_EQ (nullptr, older.get()) << "overtaken on the first tick";
    EXPECT_NEAR (0.3f, value->getValue(), 1.0e-5f);
    render (*value, t0 + 1100);
    EXPECT_NEAR (0.5f, value->getValue(), 1.0e-5f);
    render (*value, t0 + 2100);
    EXPECT_NEAR (0.7f, value->getValue(), 1.0e-5f);
}

TEST_F (ParameterValueTest, ChangesStackedBetweenTicksStartFromTheStackBelow)
{
    auto value = makeValue ("color.red", "\"default\": 0.1");
    auto* first = cue (0.5f, 1);
    auto* second = cue (0.9f, 2);
    value->addChange (first, false);
    value->addChange (second, false);
    // No render happens between the two adds, so both start from the default 0.1 rather than the
    // first change's end value.
    EXPECT_FLOAT_EQ (0.1f, first->getStartValue());
    EXPECT_FLOAT_EQ (0.1f, second->getStartValue()) << "the first has shown nothing but its start yet";
}

TEST_F (ParameterValueTest, TopChangeWithoutValueShowsTheBaseValue)
{
    auto value = makeValue ("color.red", "\"default\": 0.2");
    value->addChange (cue (0.8f, 1), false);
    // An end value of -1 gives no level, so the base 0.2 shows even though list 1's 0.8 lies
    // beneath.
    value->addChange (cue (-1.0f, 2), false);
    render (*value, t0);
    EXPECT_FLOAT_EQ (0.2f, value->getValue());
}

TEST_F (ParameterValueTest, ReleaseOfACueListDeletesOrFadesItsChanges)
{
    auto value = makeValue ("color.red", "\"default\": 0.1");
    juce::WeakReference<CParameterValueChange> other = cue (0.5f, 2);
    juce::WeakReference<CParameterValueChange> low = cue (0.3f, 3, 65536);
    juce::WeakReference<CParameterValueChange> top = cue (0.9f, 3, 131072);
    value->addChange (other.get(), false);
    value->addChange (low.get(), false);
    value->addChange (top.get(), false);
    render (*value, t0);
    ASSERT_FLOAT_EQ (0.9f, value->getValue());

    // Releasing list 3 with cue 0 over 2 s deletes list 3's lower change at once and only marks
    // the top one as releasing.
    value->release (CParameterValueChange::sourceCue, 3, 0, 2.0f, 0.0f);
    EXPECT_EQ (nullptr, low.get()) << "deleted at once";
    ASSERT_NE (nullptr, top.get());
    EXPECT_TRUE (top->isReleasing());

    // From the output to what remains beneath: list 2's 0.5.
    render (*value, t0 + 1000);
    // The 2 s fade starts on the t0+1000 tick. By t0+2000 it is halfway, 0.9 → 0.7, and at t0+3000
    // it reaches list 2's 0.5 and is removed.
    EXPECT_NEAR (0.9f, value->getValue(), 1.0e-5f);
    render (*value, t0 + 2000);
    EXPECT_NEAR (0.7f, value->getValue(), 1.0e-5f);
    render (*value, t0 + 3000);
    EXPECT_NEAR (0.5f, value->getValue(), 1.0e-5f);
    EXPECT_EQ (nullptr, top.get()) << "removed once its release has finished";
    EXPECT_EQ (other.get(), value->getTopChange().get());

    // Without a fade every match goes at once.
    value->release (CParameterValueChange::sourceCue, 2, 0, 0.0f, 0.0f);
    EXPECT_EQ (nullptr, other.get());
    render (*value, t0 + 3000);
    EXPECT_FLOAT_EQ (0.1f, value->getValue());
}

TEST_F (ParameterValueTest, AChangeMadeInTheMemoryOfADeletedOneIsAFreshCopy)
{
    auto value = makeValue ("color.red", "\"default\": 0.1");
    addList (3, true);
    auto* first = cue (0.9f, 3, 65536);
    first->setFadeInTime (1.0f);
    juce::WeakReference<CParameterValueChange> old = first;
    value->addChange (first, false);
    render (*value, t0);
    // The 1 s fade-in started at t0 has finished by t0+2000.
    render (*value, t0 + 2000);
    ASSERT_TRUE (old->isFinished());

    // Deleted at once: nothing may reach it any more, and the next copy is made where it was.
    value->release (CParameterValueChange::sourceCue, 3, 0, 0.0f, 0.0f);
    EXPECT_EQ (nullptr, old.get());

    // stored never joins the stack, so the test owns it. makeChange returns a separate change
    // copied from it.
    std::unique_ptr<CParameterValueChange> stored (cue (0.4f, 3, 131072));
    stored->setFadeInTime (2.0f);
    auto copy = value->makeChange (*stored);
    juce::WeakReference<CParameterValueChange> made = copy.get();
    EXPECT_EQ (nullptr, old.get()) << "a reference to the deleted change does not reach the new one";
    EXPECT_FALSE (copy->isFinished());
    EXPECT_FALSE (copy->isReleasing());
    EXPECT_FLOAT_EQ (0.4f, copy->getEndValue());
    EXPECT_FLOAT_EQ (2.0f, copy->getFadeInTime());

    // It fades from the base value as a fresh change does.
    value->addChange (copy.release(), false);
    render (*value, t0 + 3000);
    render (*value, t0 + 4000);
    // The copy's 2 s fade starts on the t0+3000 tick from the default 0.1, so by t0+4000 it is at
    // 0.1 + 0.3 / 2 = 0.25.
    EXPECT_NEAR (0.25f, value->getValue(), 1.0e-5f);
    render (*value, t0 + 5000);
    EXPECT_NEAR (0.4f, value->getValue(), 1.0e-5f);
    EXPECT_EQ (made.get(), value->getTopChange().get());
}

TEST_F (ParameterValueTest, ReleaseMatchesASourceWordOfAFileByItsText)
{
    auto value = makeValue ("color.red", "\"default\": 0.1");
    const auto make = [] (const char* word, float endValue)
    {
        auto* change = new CParameterValueChange (endValue);
        change->setSourceType (word);
        return change;
    };
    juce::WeakReference<CParameterValueChange> sequence = make ("sequence", 0.3f);
    juce::WeakReference<CParameterValueChange> otherCase = make ("Sequence", 0.5f);
    juce::WeakReference<CParameterValueChange> programmer = make ("programmer", 0.7f);
    value->addChange (sequence.get(), false);
    value->addChange (otherCase.get(), false);
    value->addChange (programmer.get(), false);

    // Source words match by exact text and case: "sequence" releases only its own change, not
    // "Sequence".
    value->release ("sequence", 0, 0, 0.0f, 0.0f);
    EXPECT_EQ (nullptr, sequence.get());
    EXPECT_NE (nullptr, otherCase.get());
    EXPECT_NE (nullptr, programmer.get());

    // A change of the same word releases the one before it when stacked.
    value->addChange (make ("Sequence", 0.6f), true);
    EXPECT_EQ (nullptr, otherCase.get());
    EXPECT_NE (nullptr, programmer.get());
    EXPECT_EQ (String ("Sequence"), value->getSourceType());
}

TEST_F (ParameterValueTest, ReleaseOfADimmedListStartsFromTheOutput)
{
    addList (1, true, 0.5f);
    auto dimmer = makeValue ("dimmer.dimmer");
    dimmer->addChange (cue (0.8f, 1), false);
    render (*dimmer, t0);
    ASSERT_FLOAT_EQ (0.4f, dimmer->getValue());

    // The list's dimmer still scales the released change: it must not scale the output a second time.
    dimmer->release (CParameterValueChange::sourceCue, 1, 0, 2.0f, 0.0f);
    render (*dimmer, t0 + 25);
    // The release fades the dimmed 0.4 output over 2 s from t0+25: 0.2 at t0+1025, then 0 at
    // t0+2025, when the stack is empty.
    EXPECT_NEAR (0.4f, dimmer->getValue(), 1.0e-5f);
    render (*dimmer, t0 + 1025);
    EXPECT_NEAR (0.2f, dimmer->getValue(), 1.0e-5f);
    render (*dimmer, t0 + 2025);
    EXPECT_NEAR (0.0f, dimmer->getValue(), 1.0e-5f);
    EXPECT_EQ (nullptr, dimmer->getTopChange().get());
}

TEST_F (ParameterValueTest, AReleaseLeftAloneFadesToTheBaseValue)
{
    // The change beneath a fading release goes at once, in the same release or by a later one of its own
    // cue: the release then heads for the default, never for the level of the deleted change, and ends
    // on the default.
    struct Case { const char* name; bool beneathGoesLater; };
    for (const auto& [name, beneathGoesLater] : { Case { "in the same release", false }, Case { "by a later release", true } })
    {
        SCOPED_TRACE (name);
        auto value = makeValue ("color.red", "\"default\": 0.2");
        value->addChange (cue (0.4f, 3, 65536), false);
        value->addChange (cue (0.8f, 3, 131072), false);
        render (*value, t0);

        // Cue 0 releases every cue of list 3. Cue 131072 releases only the top one, leaving 65536
        // to go in the zero-fade release that follows.
        value->release (CParameterValueChange::sourceCue, 3, beneathGoesLater ? 131072 : 0, 1.0f, 0.0f);
        render (*value, t0 + 10);
        if (beneathGoesLater)
            value->release (CParameterValueChange::sourceCue, 3, 65536, 0.0f, 0.0f);
        // The 1 s fade starts on the t0+10 tick from 0.8 towards the default 0.2, so by t0+510 it
        // is halfway at 0.5.
        render (*value, t0 + 510);
        EXPECT_NEAR (0.5f, value->getValue(), 1.0e-5f);
        render (*value, t0 + 1010);
        EXPECT_NEAR (0.2f, value->getValue(), 1.0e-5f);
        EXPECT_EQ (nullptr, value->getTopChange().get());
    }
}

TEST_F (ParameterValueTest, ReleaseFollowsTheLiveValueBeneath)
{
    auto value = makeValue ("color.red");
    auto* beneath = cue (0.0f, 1);
    value->addChange (beneath, false);
    render (*value, t0);
    auto* beneathFade = cue (1.0f, 2);
    beneathFade->setFadeInTime (2.0f);
    value->addChange (beneathFade, false);
    auto* top = programmer (0.6f);
    top->setFadeOutTime (2.0f);
    // top has a 2 s fade-out while list 2's change fades in from 0 to 1 over 2 s beneath it.
    value->addChange (top, false);
    render (*value, t0);

    // With -1 for both times, the release here runs over top's own 2 s fade-out, which the levels
    // below match.
    value->release (CParameterValueChange::sourceProgrammer, 0, 0, -1.0f, -1.0f);
    render (*value, t0 + 1);
    // Half-way through both fades: beneath is at 0.5, the release halfway from 0.6 towards it.
    render (*value, t0 + 1001);
    // At the midpoint the level beneath is 0.5, and the release stands at 0.6 + (0.5 − 0.6) / 2 =
    // 0.55.
    EXPECT_NEAR (0.55f, value->getValue(), 1.0e-3f);
    render (*value, t0 + 2001);
    EXPECT_NEAR (1.0f, value->getValue(), 1.0e-3f);
}

TEST_F (ParameterValueTest, FinishedReleasesAreRemovedTogetherAndNothingElse)
{
    auto value = makeValue ("color.red");
    juce::WeakReference<CParameterValueChange> keep = cue (0.5f, 1);
    juce::WeakReference<CParameterValueChange> a = cue (0.6f, 2);
    juce::WeakReference<CParameterValueChange> b = cue (0.7f, 3);
    value->addChange (keep.get(), false);
    value->addChange (a.get(), false);
    value->addChange (b.get(), false);
    render (*value, t0);

    // Starting the release on the changes themselves, not through release(), tests removal during
    // render alone.
    for (auto* change : { a.get(), b.get() })
    {
        ASSERT_NE (nullptr, change);
        change->setFadeOutTime (1.0f);
        change->startRelease();
    }
    render (*value, t0 + 10);
    EXPECT_NE (nullptr, a.get());
    // Both 1 s releases started at t0+10 finish on this tick and leave together. keep's 0.5 stays
    // on top.
    render (*value, t0 + 1010);
    EXPECT_EQ (nullptr, a.get());
    EXPECT_EQ (nullptr, b.get());
    ASSERT_NE (nullptr, keep.get());
    EXPECT_EQ (keep.get(), value->getTopChange().get());
    EXPECT_NEAR (0.5f, value->getValue(), 1.0e-5f);
}

TEST_F (ParameterValueTest, AddingReleasesTheSameSourceFirst)
{
    auto value = makeValue ("color.red");
    juce::WeakReference<CParameterValueChange> first = cue (0.3f, 1, 65536);
    value->addChange (first.get(), false);
    juce::WeakReference<CParameterValueChange> otherCue = cue (0.4f, 1, 131072);
    value->addChange (otherCue.get(), false);

    // Adding with true releases only the earlier change from the same list and cue (65536), leaves
    // cue 131072, and marks the engine changed.
    value->addChange (cue (0.5f, 1, 65536), true);
    EXPECT_EQ (nullptr, first.get());
    EXPECT_NE (nullptr, otherCue.get());
    EXPECT_TRUE (engine->isChanged());
}

TEST_F (ParameterValueTest, DisplayTextNamesTheSource)
{
    // Options map byte ranges to names: the default 0 reads "Open", and 0.9 × 255 ≈ 230 falls in
    // 128-255, "Stars".
    auto gobo = makeValue ("gobo.gobo1", R"("options": {"0-127": "Open", "128-255": "Stars"})");
    EXPECT_EQ (String ("Open"), gobo->getDisplayText());
    gobo->addChange (programmer (0.9f), false);
    EXPECT_EQ (String ("Stars"), gobo->getDisplayText());

    auto* effect = new CEffect();
    effect->setID (4);
    effect->setName ("Circle");
    engine->addEffect (effect);
    CEffectUnit::Ptr unit (new CEffectUnit());
    unit->setEffect (engine->getEffect (4).get());

    auto* effectChange = programmer (1.0f);
    effectChange->setSourceSubType (CParameterValueChange::subTypeEffect);
    effectChange->setEffectUnit (unit);
    gobo->addChange (effectChange, false);
    // An effect change shows "~" and the effect unit's effect name, and only "~" once the unit has
    // no effect.
    EXPECT_EQ (String ("~Circle"), gobo->getDisplayText());

    unit->setEffect (nullptr);
    EXPECT_EQ (String ("~"), gobo->getDisplayText());

    // 3 << 16 | 2 = 196610, the preset ID that the change points to with setSourceID.
    auto* preset = new CPreset (3 << 16 | 2, ValueTestSupport::parse (R"({"name": "Warm"})"));
    engine->addPreset (preset);
    auto* presetChange = programmer (0.1f);
    presetChange->setSourceSubType (CParameterValueChange::subTypePreset);
    presetChange->setSourceID (3 << 16 | 2);
    gobo->addChange (presetChange, false);
    EXPECT_EQ (String ("Warm"), gobo->getDisplayText());

    // A preset that is gone: back to the option.
    engine->removePreset (3 << 16 | 2);
    // With the preset removed from the engine, the text falls back to the option for 0.1 × 255 ≈
    // 26, "Open".
    EXPECT_EQ (String ("Open"), gobo->getDisplayText());

    // A parameter with no options has empty display text.
    EXPECT_EQ (String(), makeValue ("color.red")->getDisplayText());
}

TEST_F (ParameterValueTest, ClearChangesEmptiesTheStack)
{
    auto value = makeValue ("color.red", "\"default\": 0.2");
    juce::WeakReference<CParameterValueChange> change = programmer (0.9f);
    value->addChange (change.get(), false);
    // clearChanges deletes each change in the stack. The target returns to the default 0.2 and the
    // source type to empty.
    value->clearChanges();
    EXPECT_EQ (nullptr, change.get());
    EXPECT_EQ (nullptr, value->getTopChange().get());
    EXPECT_FLOAT_EQ (0.2f, value->getTargetValue());
    EXPECT_EQ (String(), value->getSourceType());
}
