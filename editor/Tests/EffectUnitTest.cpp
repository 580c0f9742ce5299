/*
 * Tests CEffectUnit on its own. A target's phase comes from its position in the target list under
 * the block, group and symmetric settings. The running position follows speed, rate, the engine's
 * speed master, direction and bounce, and the curve maps it to an output. Further tests cover
 * one-shot runs and reset, copies, shuffling, the JSON form with malformed input, and settings
 * edited while another thread evaluates. Units come from unitWith(), which applies an edit through
 * editSettings. Every run starts at t0, and samples are taken at millisecond offsets from it.
 */
#include "CEffectUnit.h"
#include "CEngine.h"
#include "ValueTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cmath>
#include <thread>

using juce::String;
using Settings = CEffectUnit::Settings;

namespace
{
// A fixed start time in milliseconds; the tests use only offsets from it.
constexpr juce::int64 t0 = 1700000000000;

// Converts a brace list into the juce::Array that Settings::points holds.
juce::Array<juce::Point<float>> curve (std::initializer_list<juce::Point<float>> points)
{
    juce::Array<juce::Point<float>> result;
    for (const auto& point : points)
        result.add (point);
    return result;
}

class EffectUnitTest : public ValueTestSupport::EngineTest
{
protected:
    static CEffectUnit::Ptr unitWith (std::function<void (Settings&)> edit)
    {
        // A new unit keeps its default settings except where the edit changes them.
        CEffectUnit::Ptr unit (new CEffectUnit());
        unit->editSettings (edit);
        return unit;
    }

    // Returns the IDs 1 to count in order, or an empty list for a count of 0.
    static juce::Array<int> targets (int count)
    {
        juce::Array<int> ids;
        for (int i = 1; i <= count; ++i)
            ids.add (i);
        return ids;
    }
};
} // namespace

TEST_F (EffectUnitTest, PhasesSpreadOverPositionsOfBlocksAndGroups)
{
    struct Case
    {
        const char* name;
        int count, block, group;
        bool symmetric;
        juce::Array<float> phases;
        std::vector<float> expected;
        std::vector<bool> inverted;
    };
    // The phases are interpolated along the positions. In "three phases over five", position 3 of
    // 0 to 4 lies halfway between 0.5 and 0.1, which gives 0.3. In the symmetric cases the second
    // half is inverted, and with five targets the middle one is not.
    const Case cases[] = {
        { "spread over five", 5, 0, 0, false, { 0.0f, 1.0f }, { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f }, {} },
        // Positions 0, 0, 1, 1, 2 of n = 3.
        { "block 2 of five", 5, 2, 0, false, { 0.0f, 1.0f }, { 0.0f, 0.0f, 0.5f, 0.5f, 1.0f }, {} },
        // Positions 0, 1, 2, 0, 1, 2, 0 of n = 3.
        { "group 3 of seven", 7, 0, 3, false, { 0.0f, 1.0f }, { 0.0f, 0.5f, 1.0f, 0.0f, 0.5f, 1.0f, 0.0f }, {} },
        { "three phases over five", 5, 0, 0, false, { 0.0f, 0.5f, 0.1f }, { 0.0f, 0.25f, 0.5f, 0.3f, 0.1f }, {} },
        { "one phase", 3, 0, 0, false, { 0.0f }, { 0.0f, 0.0f, 0.0f }, {} },
        { "no phases", 3, 0, 0, false, {}, { 0.0f, 0.0f, 0.0f }, {} },
        { "symmetric four", 4, 0, 0, true, { 0.0f }, { 0.0f, 0.0f, 0.0f, 0.0f }, { false, false, true, true } },
        // Positions stay below 4 = 8 / 2.
        { "symmetric group 2 of eight", 8, 0, 2, true, { 0.0f }, std::vector<float> (8, 0.0f), std::vector<bool> (8, false) },
        { "symmetric five", 5, 0, 0, true, { 0.0f }, std::vector<float> (5, 0.0f), { false, false, false, true, true } },
    };

    for (const auto& c : cases)
    {
        auto unit = unitWith ([&] (Settings& s)
        {
            s.targetFixtures = targets (c.count);
            s.block = c.block;
            s.group = c.group;
            s.symmetric = c.symmetric;
            s.phases = c.phases;
        });

        for (int i = 0; i < c.count; ++i)
        {
            // invert starts as true, so getPhase must write false itself for a target that is not
            // inverted.
            bool invert = true;
            EXPECT_NEAR (c.expected[(size_t) i], unit->getPhase (i + 1, invert), 1.0e-6f) << c.name << " target " << i;
            // Cases with no inverted list check only the phase.
            if (! c.inverted.empty())
            {
                EXPECT_EQ (c.inverted[(size_t) i], invert) << c.name << " target " << i;
            }
        }

        bool invert = true;
        // A fixture that is not a target gets phase 0 and no inversion.
        EXPECT_EQ (0.0f, unit->getPhase (99, invert)) << c.name << ": not a target";
        EXPECT_FALSE (invert) << c.name << ": not a target";
    }
}

TEST_F (EffectUnitTest, ATargetListedTwiceTakesItsFirstPosition)
{
    auto unit = unitWith ([] (Settings& s)
    {
        s.targetFixtures = { 7, 8, 7 };
        s.phases = { 0.0f, 1.0f };
    });
    bool invert = false;
    // The list still has three entries, so fixture 8 at position 1 of 0 to 2 gets 0.5.
    EXPECT_EQ (0.0f, unit->getPhase (7, invert));
    EXPECT_EQ (0.5f, unit->getPhase (8, invert));
}

TEST_F (EffectUnitTest, RunsAtItsSpeedOrTheSpeedMasterAndWraps)
{
    struct Sample { juce::int64 atMs; float value; };
    struct Case { const char* name; std::function<void (Settings&)> edit; float master; std::vector<Sample> samples; };
    // Rate 0.5 gives 60 / (30 x 0.5) = 4 s, so 1 s reads 0.25. The master of 60 replaces the
    // speed, which also gives 4 s. Backward starts at 1. Bounce backward at 10 s is at -0.25,
    // which turns to 0.25. Low 0.2 and high 0.6 map 0.5 to 0.4. The falling curve maps 0.25 to
    // 0.75.
    const Case cases[] = {
        // 60 / (30 x 0.25) = 8 s a cycle; the default waveform outputs the position.
        { "own speed", [] (Settings&) {}, 60.0f, { { 0, 0.0f }, { 2000, 0.25f }, { 6000, 0.75f }, { 10000, 0.25f } } },
        { "rate 0.5", [] (Settings& s) { s.rate = 0.5f; }, 60.0f, { { 1000, 0.25f }, { 3000, 0.75f } } },
        { "speed master 60", [] (Settings& s) { s.useSpeedMaster = true; }, 60.0f, { { 1000, 0.25f }, { 5000, 0.25f } } },
        { "speed master 0 stands", [] (Settings& s) { s.useSpeedMaster = true; }, 0.0f, { { 1000, 0.0f }, { 9000, 0.0f } } },
        { "speed 0 stands", [] (Settings& s) { s.speed = 0.0f; }, 60.0f, { { 1000, 0.0f }, { 9000, 0.0f } } },
        { "speed 0 stands under the master", [] (Settings& s) { s.speed = 0.0f; s.useSpeedMaster = true; }, 60.0f, { { 3000, 0.0f } } },
        { "rate 0 stands", [] (Settings& s) { s.rate = 0.0f; }, 60.0f, { { 3000, 0.0f } } },
        { "backward from the end", [] (Settings& s) { s.direction = 1; }, 60.0f, { { 0, 1.0f }, { 2000, 0.75f }, { 10000, 0.75f } } },
        // Past the end at 1.25 it turns to 0.75 and runs back down.
        { "bounce", [] (Settings& s) { s.bounce = true; }, 60.0f, { { 6000, 0.75f }, { 10000, 0.75f }, { 12000, 0.5f } } },
        { "bounce backward", [] (Settings& s) { s.bounce = true; s.direction = 1; }, 60.0f, { { 10000, 0.25f }, { 12000, 0.5f } } },
        { "low and high", [] (Settings& s) { s.sourceLowValue = 0.2f; s.sourceHighValue = 0.6f; }, 60.0f, { { 4000, 0.4f } } },
        { "other source", [] (Settings& s) { s.sourceType = 1; }, 60.0f, { { 4000, 0.0f } } },
        { "falling curve", [] (Settings& s) { s.points = curve ({ { 0.0f, 1.0f }, { 1.0f, 0.0f } }); }, 60.0f, { { 2000, 0.75f } } },
    };

    for (const auto& c : cases)
    {
        // The engine's speed master is set again for each case, because every case shares the same
        // engine.
        engine->setSpeed (c.master, false, nullptr);
        auto unit = unitWith (c.edit);
        unit->start (t0);
        // start alone makes the unit count as running.
        EXPECT_TRUE (unit->isRunning()) << c.name;
        for (const auto& s : c.samples)
            EXPECT_NEAR (s.value, unit->getValue (t0 + s.atMs, 1), 1.0e-5f) << c.name << " at " << s.atMs;
    }
}

TEST_F (EffectUnitTest, EachFixtureReadsThePositionMinusItsPhase)
{
    // The phases 0 and 0.75 spread over four targets give 0, 0.25, 0.5 and 0.75.
    auto unit = unitWith ([this] (Settings& s)
    {
        s.targetFixtures = targets (4);
        s.phases = { 0.0f, 0.75f };
    });
    unit->start (t0);
    // At position 0.5 (4 s) the phases 0, 0.25, 0.5, 0.75 read 0.5, 0.25, 0 and -0.25 wrapped to 0.75.
    const float expected[] = { 0.5f, 0.25f, 0.0f, 0.75f };
    for (int id = 1; id <= 4; ++id)
        EXPECT_NEAR (expected[id - 1], unit->getValue (t0 + 4000, id), 1.0e-5f) << id;
    // One second later every fixture has moved on by an eighth, whatever the wraps did to the position.
    for (int id = 1; id <= 4; ++id)
        EXPECT_NEAR (std::fmod (expected[id - 1] + 0.125f, 1.0f), unit->getValue (t0 + 5000, id), 1.0e-5f) << id;
}

TEST_F (EffectUnitTest, SymmetricTargetsGetTheMirroredValue)
{
    auto unit = unitWith ([this] (Settings& s)
    {
        s.targetFixtures = targets (4);
        s.symmetric = true;
    });
    unit->start (t0);
    // At 2 s the position is 0.25. Fixture 3 lies in the mirrored half, so it reads 1 minus 0.25.
    EXPECT_NEAR (0.25f, unit->getValue (t0 + 2000, 2), 1.0e-5f);
    EXPECT_NEAR (0.75f, unit->getValue (t0 + 2000, 3), 1.0e-5f);

    // Another source gives 0, mirrored 1.
    unit->editSettings ([] (Settings& s) { s.sourceType = 2; });
    // The source type is changed on the running unit without a restart.
    EXPECT_EQ (0.0f, unit->getValue (t0 + 3000, 1));
    EXPECT_EQ (1.0f, unit->getValue (t0 + 3000, 4));
}

TEST_F (EffectUnitTest, OneShotRunsOnceAndHoldsItsEndUntilReset)
{
    auto unit = unitWith ([] (Settings& s) { s.oneShot = true; });
    unit->start (t0);
    // 4 s is half of the 8 s cycle.
    EXPECT_NEAR (0.5f, unit->getValue (t0 + 4000, 1), 1.0e-5f);
    EXPECT_FALSE (unit->isFinished());
    // Past 8 s the unit holds the end value 1. It counts as finished but still as running.
    EXPECT_EQ (1.0f, unit->getValue (t0 + 9000, 1));
    EXPECT_TRUE (unit->isFinished());
    EXPECT_TRUE (unit->isRunning());
    EXPECT_EQ (1.0f, unit->getValue (t0 + 20000, 1));

    // A finished run is not started again until it is reset.
    unit->start (t0 + 21000);
    EXPECT_EQ (1.0f, unit->getValue (t0 + 22000, 1));
    unit->reset();
    // reset ends the running state, so the next start begins a new run.
    EXPECT_FALSE (unit->isRunning());
    unit->start (t0 + 30000);
    // 2 s into the new 8 s run gives 0.25.
    EXPECT_NEAR (0.25f, unit->getValue (t0 + 32000, 1), 1.0e-5f);

    // Backward, it holds the start of the waveform.
    auto backward = unitWith ([] (Settings& s) { s.oneShot = true; s.direction = 1; });
    backward->start (t0);
    EXPECT_EQ (0.0f, backward->getValue (t0 + 9000, 1));
    EXPECT_TRUE (backward->isFinished());
}

TEST_F (EffectUnitTest, OneShotWithAPhaseAboveZeroFinishesAtOnce)
{
    auto unit = unitWith ([this] (Settings& s)
    {
        s.oneShot = true;
        s.targetFixtures = targets (2);
        s.phases = { 0.0f, 0.5f };
    });
    unit->start (t0);
    // Target 2, with phase 0.5, already reads the end value 1 at the start time, and the unit
    // counts as finished.
    EXPECT_EQ (1.0f, unit->getValue (t0, 2));
    EXPECT_TRUE (unit->isFinished());
}

TEST_F (EffectUnitTest, UnknownDirectionKeepsThePositionAtStart)
{
    auto unit = unitWith ([] (Settings& s) { s.direction = 1; });
    unit->start (t0);
    unit->getValue (t0 + 2000, 1); // 0.75
    unit->reset();
    unit->editSettings ([] (Settings& s) { s.direction = 5; });
    unit->start (t0 + 3000);
    // After the reset, the restart with direction 5 keeps the 0.75 reached by the earlier run.
    EXPECT_NEAR (0.75f, unit->getValue (t0 + 3000, 1), 1.0e-5f);
}

TEST_F (EffectUnitTest, CopiesTakeSettingsButNotIdEffectOrRunState)
{
    CEffect effect;
    auto unit = effect.addUnit ("pos.pan");
    unit->editSettings ([] (Settings& s) { s.speed = 120.0f; s.targetFixtures = { 3, 4 }; });
    unit->start (t0);

    // The copy constructor copies the settings only.
    CEffectUnit copy (*unit);
    EXPECT_EQ (0, copy.getUnitID());
    EXPECT_EQ (nullptr, copy.getEffect().get());
    EXPECT_FALSE (copy.isRunning());
    EXPECT_EQ (String ("pos.pan"), copy.getTargetType());
    EXPECT_EQ (120.0f, copy.getSettings().speed);
    EXPECT_EQ (juce::Array<int> ({ 3, 4 }), copy.getTargetFixtures());
}

TEST_F (EffectUnitTest, ShuffleKeepsEveryTarget)
{
    auto unit = unitWith ([this] (Settings& s) { s.targetFixtures = targets (50); });
    unit->shuffleTargets();
    auto shuffled = unit->getTargetFixtures();
    EXPECT_NE (targets (50), shuffled); // one order in 50! is the original
    // Sorting gives back 1 to 50, so the shuffle lost and added no target.
    shuffled.sort();
    EXPECT_EQ (targets (50), shuffled);
}

TEST_F (EffectUnitTest, NewUnitJSONInKeyOrder)
{
    CEffectUnit unit;
    // New-unit defaults in key order. Lists are written as space-separated strings, and curve
    // points and ratios as text with four decimals.
    EXPECT_EQ (String (R"({"unitID": 0, "targetType": "dimmer.dimmer", "speed": 30.0, "rate": 0.25, )"
                       R"("useSpeedMaster": false, "sourceType": 0, "sourceLowValue": 0.0, "sourceHighValue": 1.0, )"
                       R"("oneShot": false, "block": 0, "group": 0, "symmetric": false, "relative": false, )"
                       R"("direction": 0, "bounce": false, "phases": "0", "targetFixtures": "", )"
                       R"("points": ["0.0000 0.0000", "1.0000 1.0000"], "ratios": ["1.0000", "1.0000"]})"),
               juce::JSON::toString (unit.toJSON(), true));
}

TEST_F (EffectUnitTest, JSONRoundTripAndMissingKeys)
{
    auto unit = unitWith ([] (Settings& s)
    {
        s.targetType = "pos.tilt";
        s.speed = 45.5f;
        s.rate = 2.0f;
        s.useSpeedMaster = true;
        s.sourceLowValue = 0.25f;
        s.sourceHighValue = 0.75f;
        s.oneShot = true;
        s.block = 2;
        s.group = 3;
        s.symmetric = true;
        s.relative = true;
        s.direction = 1;
        s.bounce = true;
        s.phases = { 0.0f, 0.5f, 1.0f };
        s.targetFixtures = { 1, 2, 3 };
        s.points = curve ({ { 0.0f, 0.0f }, { 0.5f, 1.0f }, { 1.0f, 0.0f } });
        s.ratios = { 2.0f, 0.5f, 1.0f };
    });
    unit->setUnitID (3);

    const auto json = unit->toJSON();
    // Lists are written as space-separated numbers in the settings' order.
    EXPECT_EQ (String ("1 2 3"), json["targetFixtures"].toString());
    EXPECT_EQ (String ("0 0.5 1"), json["phases"].toString());
    EXPECT_EQ (String ("0.5000 1.0000"), json["points"][1].toString());

    CEffectUnit back;
    back.fromJSON (json);
    EXPECT_EQ (juce::JSON::toString (json), juce::JSON::toString (back.toJSON()));
    EXPECT_TRUE (back.isRelative());

    // Absent keys read as 0, false or empty, not as a new unit's defaults; the curve stays without both lists.
    CEffectUnit bare;
    bare.fromJSON (ValueTestSupport::parse (R"({"points": ["0 1", "1 0"]})"));
    const auto s = bare.getSettings();
    EXPECT_EQ (0, bare.getUnitID());
    EXPECT_EQ (String(), s.targetType);
    EXPECT_EQ (0.0f, s.speed);
    EXPECT_EQ (0.0f, s.sourceHighValue);
    EXPECT_TRUE (s.phases.isEmpty());
    EXPECT_EQ (2, s.points.size());
    // (1, 1) is the end of the default curve, not the file's "1 0".
    EXPECT_EQ (juce::Point<float> (1.0f, 1.0f), s.points[1]);

    // Without "speed" the unit stands still.
    bare.start (t0);
    // A speed of 0 gives the same value at every time.
    EXPECT_EQ (bare.getValue (t0 + 1000, 1), bare.getValue (t0 + 5000, 1));
}

TEST_F (EffectUnitTest, CurvePointsAndBadNumbersFromAFile)
{
    CEffectUnit unit;
    // Each bad value has an expected reading. An unreadable number reads as 0. A too-large rate
    // reads as the float maximum, and integers outside the int range are held at INT_MIN or
    // INT_MAX. The double space in the phases gives an empty entry, so three words give four
    // phases. A point with one number gets y = 0, and a third number is dropped.
    unit.fromJSON (ValueTestSupport::parse (R"({"unitID": 1e10, "speed": "fast", "rate": 1e300, "block": -1e20,
        "group": "NaN", "phases": "0.5 x  1e999", "targetFixtures": "4 -2147483648 99999999999 z",
        "points": ["0.25", "", "0.5 0.75 9", "a b"], "ratios": ["2.0000", "bad"]})"));

    const auto s = unit.getSettings();
    EXPECT_EQ (0, unit.getUnitID());
    EXPECT_EQ (0.0f, s.speed);
    EXPECT_EQ (std::numeric_limits<float>::max(), s.rate);
    EXPECT_EQ (INT_MIN, s.block);
    EXPECT_EQ (0, s.group);
    EXPECT_EQ (juce::Array<float> ({ 0.5f, 0.0f, 0.0f, 0.0f }), s.phases);
    EXPECT_EQ (juce::Array<int> ({ 4, INT_MIN, INT_MAX, 0 }), s.targetFixtures);
    ASSERT_EQ (4, s.points.size());
    EXPECT_EQ (juce::Point<float> (0.25f, 0.0f), s.points[0]);
    EXPECT_EQ (juce::Point<float> (0.0f, 0.0f), s.points[1]);
    EXPECT_EQ (juce::Point<float> (0.5f, 0.75f), s.points[2]);
    EXPECT_EQ (juce::Array<float> ({ 2.0f, 0.0f }), s.ratios);

    // Such a unit still evaluates to finite numbers.
    unit.start (t0);
    // Fixture 4 is a target, fixture 5 is not, and fixture 0 is the ID that unreadable numbers
    // turn into.
    for (int i = 1; i < 20; ++i)
        for (int id : { 4, 5, 0 })
            EXPECT_TRUE (std::isfinite (unit.getValue (t0 + i * 777, id)));
}

TEST_F (EffectUnitTest, SettingsSwappedWhileTheRenderThreadEvaluates)
{
    // Every edit replaces the lists the evaluation reads; the evaluation must never see a list half-built
    // or freed (run under ThreadSanitizer and AddressSanitizer).
    auto unit = unitWith ([this] (Settings& s) { s.targetFixtures = targets (64); });
    unit->start (t0);

    std::atomic<bool> stop { false };
    std::atomic<int> evaluations { 0 };
    // Each pass evaluates all 64 targets and then moves the time on by 25 ms.
    std::thread render ([&]
    {
        juce::int64 now = t0;
        while (! stop.load())
        {
            for (int id = 1; id <= 64; ++id)
                if (! std::isfinite (unit->getValue (now, id)))
                    return;
            now += 25;
            evaluations.fetch_add (1);
        }
    });

    for (int i = 0; i < 2000; ++i)
    {
        // Each edit sets a curve of 2 to 18 points, 0 to 4 ratios and a new second phase, and
        // swaps two targets. The swap is a no-op when both indices match.
        unit->editSettings ([i] (Settings& s)
        {
            s.points.clearQuick();
            for (int k = 0; k <= i % 17 + 1; ++k)
                s.points.add ({ (float) k / (float) (i % 17 + 1), (float) (k % 2) });
            s.ratios.resize (i % 5);
            s.phases = { 0.0f, (float) (i % 3) };
            s.targetFixtures.swap (i % 64, (i * 7) % 64);
        });
        // Every hundredth edit also resets the running unit, while the other thread keeps
        // evaluating.
        if (i % 100 == 0)
            unit->reset();
    }

    // The edits can finish before the render thread has run, so the test waits for at least ten
    // passes before stopping it.
    while (evaluations.load() < 10)
        std::this_thread::yield();
    stop.store (true);
    render.join();
    EXPECT_GE (evaluations.load(), 10);
}
