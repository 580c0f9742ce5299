/*
 * Tests CParameterValueChange, a value that fades from a start value to an end value over time,
 * with delay, curve, release, an optional effect unit, progress reports to a cue list, JSON and an
 * order by priority and stamp. getValue with a time in ms drives it: the samples count time from
 * the first call, and each call updates isFinished and getCurrentValue. Progress goes to a
 * RecordingCueList added to the engine under its id, which records pairs of cue id and progress.
 */
#include "CParameterValueChange.h"
#include "ValueTestSupport.h"

#include <gtest/gtest.h>

#include <climits>

using juce::String;
using ValueTestSupport::RecordingCueList;

namespace
{
// The samples below are given as millisecond offsets from this time.
constexpr juce::int64 t0 = 1700000000000; // a wall-clock time in ms, as the render tick passes it

class ParameterValueChangeTest : public ValueTestSupport::EngineTest
{
protected:
    // Times are in seconds: a fade in of 2.0 spans the 2000 ms of the samples.
    static CParameterValueChange fade (float from, float to, float fadeIn, float delayIn = 0.0f, int curve = 0)
    {
        CParameterValueChange change (to);
        change.setStartValue (from);
        change.setFadeInTime (fadeIn);
        change.setDelayInTime (delayIn);
        change.setCurve (curve);
        return change;
    }

    // A cue list in the engine that records progress, and a change of it that reports.
    RecordingCueList* addRecordingList (int listID)
    {
        auto* list = new RecordingCueList (listID);
        engine->addCueList (list);
        return list;
    }

    // Source type cue, the cue ids and the report flag are all needed before reports go out.
    static void makeReporting (CParameterValueChange& change, int listID, int cueID)
    {
        change.setSourceType (CParameterValueChange::sourceCue);
        change.setCueIDs (listID, cueID);
        change.setReportsProgress (true);
    }
};
} // namespace

TEST_F (ParameterValueChangeTest, LinearFadeWithAndWithoutDelay)
{
    struct Sample { juce::int64 atMs; float value; bool finished; };
    struct Case { const char* name; float delay; std::vector<Sample> samples; };
    // Without delay, 0.2 to 0.8 over 2 s is 0.5 at 1000 ms and finished at 2000. With a 1 s delay
    // the value holds 0.2 until 1000 ms, is halfway at 2000 and ends at 3000.
    const Case cases[] = {
        { "no delay", 0.0f, { { 0, 0.2f, false }, { 1000, 0.5f, false }, { 2000, 0.8f, true }, { 5000, 0.8f, true } } },
        { "delay 1 s", 1.0f, { { 0, 0.2f, false }, { 999, 0.2f, false }, { 2000, 0.5f, false },
                               { 3000, 0.8f, true }, { 4000, 0.8f, true } } },
    };

    for (const auto& c : cases)
    {
        auto change = fade (0.2f, 0.8f, 2.0f, c.delay);
        for (const auto& s : c.samples)
        {
            EXPECT_NEAR (s.value, change.getValue (t0 + s.atMs), 1.0e-5f) << c.name << " at " << s.atMs;
            EXPECT_EQ (s.finished, change.isFinished()) << c.name << " at " << s.atMs;
            // getCurrentValue gives the value from the last getValue call.
            EXPECT_NEAR (s.value, change.getCurrentValue(), 1.0e-5f) << c.name;
        }
    }
}

TEST_F (ParameterValueChangeTest, CurvesShapeTheFade)
{
    struct Case { int curve; juce::int64 atMs; float expected; };
    // Over 1 s from 0 to 1: curve 1 is 0.3154 at half time and curve 2 is 1 - 0.3154 = 0.6846.
    // Curve 3 and the linear curve give 0.5 at half time. Every curve ends at 1.
    const Case cases[] = {
        { 0, 250, 0.25f },    { 0, 500, 0.5f },
        { 1, 250, 0.0935f },  { 1, 500, 0.3154f },
        { 2, 500, 0.6846f },
        { 3, 500, 0.5f },
        { 42, 250, 0.25f }, // unknown curves are linear
    };

    for (const auto& c : cases)
    {
        auto change = fade (0.0f, 1.0f, 1.0f, 0.0f, c.curve);
        change.getValue (t0);
        EXPECT_NEAR (c.expected, change.getValue (t0 + c.atMs), 1.0e-3f) << "curve " << c.curve << " at " << c.atMs;
        EXPECT_FLOAT_EQ (1.0f, change.getValue (t0 + 1000)) << "curve " << c.curve;
    }

    // A falling fade follows the same curve.
    auto down = fade (0.8f, 0.4f, 2.0f, 0.0f, 1);
    down.getValue (t0);
    // 0.8 to 0.4 over 2 s: at 1 s curve 1 is at 0.3154 of the way, so 0.8 - 0.4 * 0.3154 ≈ 0.674.
    EXPECT_NEAR (0.8f - 0.4f * 0.3154f, down.getValue (t0 + 1000), 1.0e-3f);
}

TEST_F (ParameterValueChangeTest, JumpsAndChangesWithoutValue)
{
    // Built with a value and no fade, the change gives its end value at once and is finished.
    CParameterValueChange jump (0.7f);
    EXPECT_FLOAT_EQ (0.7f, jump.getValue (t0));
    EXPECT_TRUE (jump.isFinished());

    // A default change gives -1, meaning no value, and is finished at once.
    CParameterValueChange none;
    EXPECT_FLOAT_EQ (-1.0f, none.getValue (t0));
    EXPECT_TRUE (none.isFinished());

    // Fading to "no value" gives no value once the fade has passed below 0.
    auto toNothing = fade (0.5f, -1.0f, 1.0f);
    EXPECT_FLOAT_EQ (0.5f, toNothing.getValue (t0));
    // Halfway the fade is at 0.5 + 0.5 * (-1.5) = -0.25, already below 0. At the end it gives the
    // end value -1.
    EXPECT_LT (toNothing.getValue (t0 + 500), 0.0f);
    EXPECT_FLOAT_EQ (-1.0f, toNothing.getValue (t0 + 1000));
}

TEST_F (ParameterValueChangeTest, ReleaseFadesBackAndReportsFallingProgress)
{
    auto* list = addRecordingList (3);

    auto change = fade (0.3f, 0.9f, 0.0f);
    change.setFadeOutTime (1.0f);
    makeReporting (change, 3, 65536);

    // With no fade in the end value comes at once, and progress 1 is reported for cue 65536.
    EXPECT_FLOAT_EQ (0.9f, change.getValue (t0));
    ASSERT_EQ (1u, list->reports.size());
    EXPECT_EQ (65536, list->reports.back().first);
    EXPECT_FLOAT_EQ (1.0f, list->reports.back().second);

    // Release fades back towards the start value over the fade-out time, timed from the first
    // getValue after startRelease: 0.9 at 100 ms, 0.6 at 600 and 0.3 at 1100.
    change.startRelease();
    EXPECT_TRUE (change.isReleasing());
    EXPECT_FALSE (change.isFinished());

    EXPECT_NEAR (0.9f, change.getValue (t0 + 100), 1.0e-5f);
    EXPECT_NEAR (0.6f, change.getValue (t0 + 600), 1.0e-5f);
    EXPECT_NEAR (0.3f, change.getValue (t0 + 1100), 1.0e-5f);
    EXPECT_TRUE (change.isFinished());

    ASSERT_GE (list->reports.size(), 3u);
    // Release progress falls: 0.5 at the midpoint and 0 at the end.
    EXPECT_FLOAT_EQ (0.5f, list->reports[list->reports.size() - 2].second);
    EXPECT_FLOAT_EQ (0.0f, list->reports.back().second);
    for (size_t i = 2; i < list->reports.size(); ++i)
        EXPECT_LE (list->reports[i].second, list->reports[i - 1].second) << "report " << i;
}

TEST_F (ParameterValueChangeTest, DelayCountsTowardsProgress)
{
    auto* list = addRecordingList (1);
    auto change = fade (0.2f, 0.8f, 2.0f, 1.0f);
    makeReporting (change, 1, 7);

    // Delay and fade together take 3 s, and progress counts over all of it. At 1000 ms the value
    // is still 0.2 but progress is 1/3.
    change.getValue (t0);
    EXPECT_TRUE (list->reports.empty()) << "progress 0 is not a step";

    EXPECT_FLOAT_EQ (0.2f, change.getValue (t0 + 1000));
    ASSERT_FALSE (list->reports.empty());
    EXPECT_NEAR (1.0f / 3.0f, list->reports.back().second, 1.0e-5f);

    change.getValue (t0 + 3000);
    EXPECT_FLOAT_EQ (1.0f, list->reports.back().second);
}

TEST_F (ParameterValueChangeTest, ProgressGoesOutInStepsAboveOneThousandth)
{
    auto* list = addRecordingList (1);
    CParameterValueChange change (0.5f);
    makeReporting (change, 1, 2);

    // A report goes out only when progress moves more than a thousandth from the last one sent.
    // 0.0005 is too close to 0, and 0.5009 is too close to 0.5. 0.9995 goes out as 1, and 1.7,
    // limited to 1, is no step.
    change.reportProgress (0.0005f);
    EXPECT_TRUE (list->reports.empty());
    change.reportProgress (0.5f);
    change.reportProgress (0.5009f);
    ASSERT_EQ (1u, list->reports.size());
    change.reportProgress (0.9995f);
    ASSERT_EQ (2u, list->reports.size());
    EXPECT_FLOAT_EQ (1.0f, list->reports.back().second);
    change.reportProgress (1.7f);
    EXPECT_EQ (2u, list->reports.size()) << "limited to 1, no step";

    // Only a "cue" change that is asked to report, of a list that exists under its id, reports.
    CParameterValueChange silent (0.5f);
    silent.setSourceType (CParameterValueChange::sourceCue);
    silent.setCueIDs (1, 2);
    // Without setReportsProgress nothing is recorded.
    silent.reportProgress (0.5f);
    EXPECT_EQ (2u, list->reports.size());

    CParameterValueChange programmer (0.5f);
    makeReporting (programmer, 1, 2);
    programmer.setSourceType (CParameterValueChange::sourceProgrammer);
    // A programmer source has no cue list even with cue ids set.
    EXPECT_EQ (nullptr, programmer.getCueList().get());

    CParameterValueChange orphan (0.5f);
    makeReporting (orphan, 1, 2);
    engine->removeCueList (1);
    // Once the list is removed from the engine, getCueList gives null.
    EXPECT_EQ (nullptr, orphan.getCueList().get());
    orphan.reportProgress (0.5f); // must not touch the deleted list
}

TEST_F (ParameterValueChangeTest, EffectUnitDrivesTheValueAndNeverFinishesWhileApplied)
{
    // A unit whose waveform rests at 0 shows how its output is laid over the fade.
    CEffectUnit::Ptr unit (new CEffectUnit());
    unit->editSettings ([] (CEffectUnit::Settings& s) { s.points.set (1, { 1.0f, 0.0f }); });

    auto absolute = fade (0.8f, 0.8f, 2.0f);
    absolute.setEffectUnit (unit);
    absolute.getValue (t0);
    // The first getValue starts the unit.
    EXPECT_TRUE (unit->isRunning());
    // An absolute unit replaces the fade's value with its own, which is 0 here. A change with a
    // unit applied never finishes, even a minute on.
    EXPECT_FLOAT_EQ (0.0f, absolute.getValue (t0 + 1000));
    EXPECT_FALSE (absolute.isFinished());
    absolute.getValue (t0 + 60000);
    EXPECT_FALSE (absolute.isFinished());

    unit->reset();
    unit->setRelative (true);
    auto relative = fade (0.8f, 0.8f, 2.0f);
    relative.setEffectUnit (unit);
    relative.getValue (t0);
    // For a relative unit the offset at rest is -0.5, and it is applied in step with the fade:
    // half at 1 s (0.8 - 0.25 = 0.55) and whole at 2 s (0.3).
    EXPECT_NEAR (0.8f - 0.5f * 0.5f, relative.getValue (t0 + 1000), 1.0e-5f);
    EXPECT_NEAR (0.3f, relative.getValue (t0 + 2000), 1.0e-5f);

    // Released, the effect fades out towards the value beneath; at the end the unit is reset and let go.
    relative.setStartValue (0.6f);
    relative.setFadeOutTime (1.0f);
    relative.startRelease();
    // From the release at 3000 ms the offset fades out over 1 s above the new start value 0.6:
    // 0.1, then 0.35, then 0.6.
    EXPECT_NEAR (0.6f - 0.5f, relative.getValue (t0 + 3000), 1.0e-5f);
    EXPECT_NEAR (0.6f - 0.25f, relative.getValue (t0 + 3500), 1.0e-5f);
    EXPECT_NEAR (0.6f, relative.getValue (t0 + 4000), 1.0e-5f);
    EXPECT_TRUE (relative.isFinished());
    EXPECT_EQ (nullptr, relative.getEffectUnit());
    EXPECT_FALSE (unit->isRunning());
}

TEST_F (ParameterValueChangeTest, CopiesTakeStoredFieldsOnly)
{
    CEffectUnit::Ptr unit (new CEffectUnit());
    auto original = fade (0.1f, 0.9f, 2.0f, 0.5f, 3);
    original.setFadeOutTime (1.5f);
    original.setDelayOutTime (0.25f);
    original.setPriority (60);
    original.setSourceType (CParameterValueChange::sourceCue);
    original.setSourceSubType (CParameterValueChange::subTypeEffect);
    original.setSourceID (4);
    original.setSourceID2 (2);
    original.setEffectUnit (unit);
    original.setCueIDs (0, 65536);
    original.getValue (t0);

    // The unit is shared, not duplicated: the copy holds the same pointer.
    CParameterValueChange copy (original);
    EXPECT_FLOAT_EQ (0.1f, copy.getStartValue());
    EXPECT_FLOAT_EQ (0.9f, copy.getEndValue());
    EXPECT_FLOAT_EQ (2.0f, copy.getFadeInTime());
    EXPECT_FLOAT_EQ (1.5f, copy.getFadeOutTime());
    EXPECT_FLOAT_EQ (0.5f, copy.getDelayInTime());
    EXPECT_FLOAT_EQ (0.25f, copy.getDelayOutTime());
    EXPECT_EQ (3, copy.getCurve());
    EXPECT_EQ (60, copy.getPriority());
    EXPECT_EQ (String ("cue"), copy.getSourceType());
    EXPECT_EQ (String ("effect"), copy.getSourceSubType());
    EXPECT_EQ (4, copy.getSourceID());
    EXPECT_EQ (2, copy.getSourceID2());
    EXPECT_EQ (unit.get(), copy.getEffectUnit().get());
    EXPECT_EQ (0, copy.getCueID());
    EXPECT_FALSE (copy.isFinished());

    // Self-assignment keeps every field.
    copy = copy;
    EXPECT_EQ (60, copy.getPriority());
}

TEST_F (ParameterValueChangeTest, JSONLeavesOutZerosAndReadsThemBack)
{
    const CParameterValueChange empty;
    // Only the fields of a new change that are not zero are written: priority 1 and end value -1.
    EXPECT_EQ (String (R"({"priority": 1, "endValue": -1.0})"), juce::JSON::toString (empty.toJSON(), true));

    CParameterValueChange read (ValueTestSupport::parse (juce::JSON::toString (empty.toJSON())));
    EXPECT_EQ (1, read.getPriority());
    EXPECT_FLOAT_EQ (-1.0f, read.getEndValue());
    EXPECT_FLOAT_EQ (0.0f, read.getStartValue());

    // Keys left out read as 0, not as the defaults of a new change.
    CParameterValueChange bare (ValueTestSupport::parse ("{}"));
    EXPECT_EQ (0, bare.getPriority());
    // A written default reads back as the default only because its non-zero fields are written.
    EXPECT_FLOAT_EQ (0.0f, bare.getEndValue());

    auto full = fade (0.25f, 0.75f, 1.5f, 0.5f, 2);
    full.setFadeOutTime (3.0f);
    full.setDelayOutTime (0.125f);
    full.setPriority (50);
    full.setSourceType (CParameterValueChange::sourceCue);
    full.setSourceSubType (CParameterValueChange::subTypePreset);
    full.setSourceID (131073);

    const auto json = full.toJSON();
    // Keys are written in this fixed order. sourceID2 is left out because it is 0.
    const juce::StringArray order { "sourceID", "sourceType", "sourceSubType", "priority", "startValue", "endValue",
                                    "fadeInTime", "fadeOutTime", "delayInTime", "delayOutTime", "curve" };
    const auto& properties = json.getDynamicObject()->getProperties();
    ASSERT_EQ (order.size(), properties.size());
    for (int i = 0; i < order.size(); ++i)
        EXPECT_EQ (order[i], properties.getName (i).toString());

    CParameterValueChange back (json);
    // Reading the JSON and writing it again gives the same text.
    EXPECT_EQ (juce::JSON::toString (json), juce::JSON::toString (back.toJSON()));
}

TEST_F (ParameterValueChangeTest, SourceWordsComeBackAsTheyWereRead)
{
    // Known words are held as kinds; any other word, even one that differs only in case, stays a word
    // of its own and is written back unchanged.
    struct Case { const char* word; CSourceWord::Kind kind; bool programmer; bool fromCue; };
    const Case cases[] = {
        { "", CSourceWord::none, false, false },
        { "programmer", CSourceWord::programmer, true, false },
        { "cue", CSourceWord::cue, false, true },
        { "preset", CSourceWord::preset, false, false },
        { "effect", CSourceWord::effect, false, false },
        { "Cue", CSourceWord::other, false, false },
        { "sequence", CSourceWord::other, false, false },
        { " programmer", CSourceWord::other, false, false },
    };

    for (const auto& c : cases)
    {
        const auto json = ValueTestSupport::parse (String ("{\"sourceType\": \"") + c.word + "\", \"sourceSubType\": \""
                                                   + c.word + "\", \"endValue\": 0.5}");
        CParameterValueChange read (json);
        EXPECT_EQ (c.kind, read.getSourceWord().getKind()) << c.word;
        EXPECT_EQ (c.kind, read.getSubTypeWord().getKind()) << c.word;
        EXPECT_EQ (String (c.word), read.getSourceType()) << c.word;
        EXPECT_EQ (String (c.word), read.getSourceSubType()) << c.word;
        EXPECT_EQ (c.programmer, read.isProgrammer()) << c.word;
        EXPECT_EQ (c.fromCue, read.isFromCue()) << c.word;

        // Through a copy and an assignment over a change of another word, then back to text.
        CParameterValueChange copy (read);
        CParameterValueChange assigned;
        assigned.setSourceType ("sequence");
        assigned.setSourceSubType ("Preset");
        assigned = copy;
        // An empty word is left out, as a zero is.
        const auto expected = *c.word != 0 ? json : ValueTestSupport::parse ("{\"endValue\": 0.5}");
        EXPECT_EQ (juce::JSON::toString (expected), juce::JSON::toString (assigned.toJSON())) << c.word;
        // Words compare equal after the copy and the assignment.
        EXPECT_TRUE (assigned.getSourceWord() == read.getSourceWord()) << c.word;
    }

    // A word built from a C string equals one built from a String. The known word "cue" equals the
    // cue kind, and words differing in case differ.
    EXPECT_TRUE (CSourceWord ("sequence") == CSourceWord (String ("sequence")));
    EXPECT_FALSE (CSourceWord ("sequence") == CSourceWord ("Sequence"));
    EXPECT_FALSE (CSourceWord ("cue") == CSourceWord ("Cue"));
    EXPECT_TRUE (CSourceWord ("cue") == CSourceWord (CSourceWord::cue));
}

TEST_F (ParameterValueChangeTest, EffectJSONStoresOnlyAUnitOfItsOwn)
{
    CParameterValueChange programmer (1.0f);
    programmer.setSourceType (CParameterValueChange::sourceProgrammer);
    programmer.setSourceSubType (CParameterValueChange::subTypeEffect);
    programmer.setSourceID (4);
    programmer.setSourceID2 (2);
    programmer.setEffectUnit (new CEffectUnit());

    // A programmer change refers to its effect by source ids and writes no effect object.
    const auto shared = programmer.toJSON();
    EXPECT_EQ (4, (int) shared["sourceID"]);
    EXPECT_EQ (2, (int) shared["sourceID2"]);
    EXPECT_FALSE (shared.hasProperty ("effect"));

    CParameterValueChange own (1.0f);
    own.setSourceSubType (CParameterValueChange::subTypeEffect);
    CEffectUnit::Ptr unit (new CEffectUnit());
    unit->setRelative (true);
    own.setEffectUnit (unit);

    // Without source ids the unit is written inside under "effect". Reading it back creates a new
    // unit with the same relative setting.
    const auto stored = own.toJSON();
    ASSERT_TRUE (stored["effect"].isObject());
    CParameterValueChange back (stored);
    auto* readUnit = back.getEffectUnit().get();
    ASSERT_NE (nullptr, readUnit);
    EXPECT_NE (unit.get(), readUnit);
    EXPECT_TRUE (readUnit->isRelative());
}

TEST_F (ParameterValueChangeTest, StampsRiseStrictly)
{
    CParameterValueChange a, b;
    for (int i = 0; i < 1000; ++i)
    {
        a.stamp();
        b.stamp();
        // A later stamp is always higher, even between two changes within one loop pass. At equal
        // priority compareElements gives 1 for the newer one.
        ASSERT_GT (b.getStamp(), a.getStamp());
        EXPECT_EQ (1, CParameterValueChange::compareElements (b, a));
        EXPECT_EQ (-1, CParameterValueChange::compareElements (a, b));
    }

    b.setPriority (5);
    a.setPriority (99);
    // Priority decides before the stamp: a is older but ranks above b.
    EXPECT_EQ (1, CParameterValueChange::compareElements (a, b));
}

// A difference of priorities overflows at the ends of the int range; the order must stay strict.
TEST_F (ParameterValueChangeTest, PrioritiesAtTheEndsOfTheRangeStackInOrder)
{
    const int priorities[] = { INT_MIN, -1, 0, 1, INT_MAX };
    for (auto low : priorities)
        for (auto high : priorities)
        {
            // Only pairs with low below high are tested, ten in all.
            if (low >= high)
                continue;
            CParameterValueChange a, b;
            a.setPriority (low);
            b.setPriority (high);
            a.stamp(); // a is older but of lower priority
            b.stamp();
            // For INT_MIN against INT_MAX the difference high - low overflows, yet the result must
            // still be -1.
            EXPECT_EQ (-1, CParameterValueChange::compareElements (a, b)) << low << " below " << high;
            EXPECT_EQ (1, CParameterValueChange::compareElements (b, a)) << high << " above " << low;
            b.stamp();
            a.stamp(); // a newer: priority still decides
            EXPECT_EQ (-1, CParameterValueChange::compareElements (a, b)) << low << " below " << high;
        }
}
