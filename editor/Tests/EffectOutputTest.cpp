#include "CEffectUnit.h"
#include "CEngine.h"
#include "EngineRig.h"
#include "ValueTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using juce::String;
using Settings = CEffectUnit::Settings;

// Effect units driving real fixture values, read back from the engine's DMX image after render ticks.
namespace
{
constexpr juce::int64 t0 = 1700000000000;

class EffectOutput : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine = EngineRig::freshEngine();
        engine->addProfile (new CProfile (ValueTestSupport::profileJSON (3, R"([
            {"type": "dimmer.dimmer", "channel": 1}, {"type": "pos.pan", "channel": 2},
            {"type": "pos.tilt", "channel": 3}])"), 1));
    }

    void TearDown() override { CEngine::deleteInstance(); }

    // Fixtures 1..count, three channels each from address 1 of universe 1.
    void patch (int count)
    {
        for (int id = 1; id <= count; ++id)
            EngineRig::addFixture (id, 1, 1, (id - 1) * 3 + 1);
    }

    // The effect on the fixtures as the programmer puts it there: one change per fixture, all sharing
    // the unit.
    void apply (const CEffectUnit::Ptr& unit, int firstID, int lastID, const String& type = "dimmer.dimmer")
    {
        for (int id = firstID; id <= lastID; ++id)
        {
            auto* change = new CParameterValueChange (unit->getSettings().sourceHighValue);
            change->setSourceType (CParameterValueChange::sourceProgrammer);
            change->setSourceSubType (CParameterValueChange::subTypeEffect);
            change->setPriority (CParameterValueChange::programmerPriority);
            change->setEffectUnit (unit);
            engine->getFixture (id)->getParameterValue (type)->addChange (change, false);
        }
    }

    // A cue value beneath the effect.
    void setCueValue (int fixtureID, float level, const String& type = "dimmer.dimmer")
    {
        auto* change = new CParameterValueChange (level);
        change->setSourceType (CParameterValueChange::sourceCue);
        change->setPriority (50);
        engine->getFixture (fixtureID)->getParameterValue (type)->addChange (change, false);
    }

    static CEffectUnit::Ptr unitWith (std::function<void (Settings&)> edit)
    {
        CEffectUnit::Ptr unit (new CEffectUnit());
        unit->editSettings (edit);
        return unit;
    }

    // The DMX byte of a fixture's channel (1..3) after a tick at t0 + atMs.
    std::vector<int> tickAndRead (juce::int64 atMs, int count, int channel = 1)
    {
        engine->tick (t0 + atMs);
        std::vector<int> bytes;
        for (int id = 1; id <= count; ++id)
            bytes.push_back (engine->getDMXImage()[(id - 1) * 3 + channel - 1]);
        return bytes;
    }

    CEngine* engine = nullptr;
};
} // namespace

TEST_F (EffectOutput, WaveformReachesTheDMXAtItsSpeedAndKeepsTheEngineRendering)
{
    struct Sample { juce::int64 atMs; int dmx; };
    struct Case { const char* name; std::function<void (Settings&)> edit; std::vector<Sample> samples; };
    const Case cases[] = {
        // 8 s a cycle: the default waveform outputs the position.
        { "speed 30, rate 0.25", [] (Settings&) {}, { { 0, 0 }, { 2000, 64 }, { 4000, 128 }, { 6000, 191 }, { 10000, 64 } } },
        { "rate 1", [] (Settings& s) { s.rate = 1.0f; }, { { 0, 0 }, { 500, 64 }, { 1000, 128 } } },
        { "speed 120", [] (Settings& s) { s.speed = 120.0f; }, { { 0, 0 }, { 500, 64 }, { 1000, 128 } } },
        { "speed master", [] (Settings& s) { s.useSpeedMaster = true; }, { { 0, 0 }, { 1000, 64 } } },
        { "backward", [] (Settings& s) { s.direction = 1; }, { { 0, 255 }, { 2000, 191 }, { 8000, 0 }, { 9000, 223 } } },
        { "bounce", [] (Settings& s) { s.bounce = true; }, { { 0, 0 }, { 6000, 191 }, { 10000, 191 }, { 14000, 64 } } },
        { "one shot", [] (Settings& s) { s.oneShot = true; }, { { 0, 0 }, { 4000, 128 }, { 9000, 255 }, { 30000, 255 } } },
        { "low and high", [] (Settings& s) { s.sourceLowValue = 0.2f; s.sourceHighValue = 0.6f; }, { { 0, 51 }, { 4000, 102 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        engine = EngineRig::freshEngine();
        SetUp();
        patch (1);
        apply (unitWith (c.edit), 1, 1);
        // Nothing but ticks: the running effect keeps the engine rendering.
        for (const auto& s : c.samples)
            EXPECT_EQ (s.dmx, tickAndRead (s.atMs, 1)[0]) << "at " << s.atMs;
    }
}

TEST_F (EffectOutput, PhasesSpreadAcrossFixturesBlocksAndGroups)
{
    struct Case { const char* name; int count; std::function<void (Settings&)> edit; std::vector<int> atHalf; };
    const Case cases[] = {
        // Phases 0, 0.25, 0.5, 0.75 read the position 0.5 as 0.5, 0.25, 0 and 0.75 (wrapped).
        { "spread", 4, [] (Settings& s) { s.phases = { 0.0f, 0.75f }; }, { 128, 64, 0, 191 } },
        // Blocks of 2 over six: positions 0, 0, 1, 1, 2, 2 with phases 0, 0.25, 0.5.
        { "blocks of 2", 6, [] (Settings& s) { s.phases = { 0.0f, 0.5f }; s.block = 2; }, { 128, 128, 64, 64, 0, 0 } },
        // Groups of 2 over four: positions 0, 1, 0, 1 with phases 0 and 0.5.
        { "groups of 2", 4, [] (Settings& s) { s.phases = { 0.0f, 0.5f }; s.group = 2; }, { 128, 0, 128, 0 } },
        { "symmetric", 4, [] (Settings& s) { s.symmetric = true; }, { 128, 128, 128, 128 } },
        { "symmetric at a quarter", 4, [] (Settings& s) { s.symmetric = true; s.phases = { 0.25f }; }, { 64, 64, 191, 191 } },
        // Backward, each fixture reads the position plus its phase.
        { "backward spread", 4, [] (Settings& s) { s.phases = { 0.0f, 0.375f }; s.direction = 1; }, { 128, 159, 191, 223 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        engine = EngineRig::freshEngine();
        SetUp();
        patch (c.count);
        auto unit = unitWith ([&] (Settings& s)
        {
            for (int id = 1; id <= c.count; ++id)
                s.targetFixtures.add (id);
            c.edit (s);
        });
        apply (unit, 1, c.count);
        tickAndRead (0, c.count);
        EXPECT_EQ (c.atHalf, tickAndRead (4000, c.count));
    }
}

TEST_F (EffectOutput, PanAndTiltUnitsRunSideBySide)
{
    patch (2);
    auto pan = unitWith ([] (Settings& s) { s.targetType = "pos.pan"; });
    auto tilt = unitWith ([] (Settings& s) { s.targetType = "pos.tilt"; s.direction = 1; });
    apply (pan, 1, 2, "pos.pan");
    apply (tilt, 1, 2, "pos.tilt");
    engine->getFixture (2)->panInvert.store (true);

    tickAndRead (0, 2);
    EXPECT_EQ ((std::vector<int> { 64, 191 }), tickAndRead (2000, 2, 2));
    EXPECT_EQ ((std::vector<int> { 191, 191 }), tickAndRead (2000, 2, 3));
    EXPECT_EQ ((std::vector<int> { 0, 0 }), tickAndRead (2000, 2, 1)); // the dimmer is left alone
}

TEST_F (EffectOutput, ReleaseFallsBackToTheValueBeneath)
{
    patch (2);
    setCueValue (1, 0.4f);
    setCueValue (2, 0.4f);
    auto unit = unitWith ([] (Settings&) {});
    apply (unit, 1, 2);
    EXPECT_EQ ((std::vector<int> { 128, 128 }), (tickAndRead (0, 2), tickAndRead (4000, 2)));

    // Fixture 1 at once, fixture 2 over 2 s: from the effect's level to the cue's 0.4 (102).
    engine->getFixture (1)->getParameterValue ("dimmer.dimmer")->release ("programmer", 0, 0, 0.0f, 0.0f);
    auto value2 = engine->getFixture (2)->getParameterValue ("dimmer.dimmer");
    value2->release ("programmer", 0, 0, 2.0f, 0.0f);
    auto released = value2->getTopChange();

    EXPECT_EQ ((std::vector<int> { 102, 128 }), tickAndRead (4000, 2));
    EXPECT_TRUE (unit->isRunning());
    const int halfway = tickAndRead (5000, 2)[1];
    EXPECT_GT (halfway, 102);
    EXPECT_LT (halfway, 148);

    // At the end the unit is let go and reset, and the stack continues with the cue.
    EXPECT_EQ ((std::vector<int> { 102, 102 }), tickAndRead (6000, 2));
    EXPECT_FALSE (unit->isRunning());
    EXPECT_EQ ((std::vector<int> { 102, 102 }), tickAndRead (7000, 2));
    EXPECT_EQ (nullptr, released.get()); // dropped from the stack
}

TEST_F (EffectOutput, ReleasedChangeLetsGoOfItsUnitSafelyWhileTheMessageThreadReadsIt)
{
    patch (1);
    auto unit = unitWith ([] (Settings&) {});
    apply (unit, 1, 1);
    tickAndRead (0, 1);

    auto value = engine->getFixture (1)->getParameterValue ("dimmer.dimmer");
    value->release ("programmer", 0, 0, 0.5f, 0.0f);
    // Dropped from the stack by the render thread, the change is freed only by the next edit on this
    // thread, so it may be read here throughout.
    auto* released = value->getTopChange().get();
    ASSERT_NE (nullptr, released);

    // Without any lock, this thread copies the releasing change and writes its JSON while the render
    // thread ends the release and lets go of the unit (run under ThreadSanitizer).
    std::atomic<bool> done { false };
    std::thread render ([&]
    {
        for (juce::int64 ms = 0; ms <= 1000; ms += 5)
            engine->tick (t0 + 1000 + ms);
        done.store (true);
    });
    int reads = 0;
    while (! done.load() || reads == 0)
    {
        CParameterValueChange copy (*released);
        copy.toJSON();
        released->toJSON();
        ++reads;
    }
    render.join();

    EXPECT_FALSE (unit->isRunning());
    EXPECT_EQ (nullptr, released->getEffectUnit());
    EXPECT_EQ (2, unit->getReferenceCount()); // this test's and the one the retired change still holds
    value->clearChanges();
    EXPECT_EQ (1, unit->getReferenceCount());
}

TEST_F (EffectOutput, RelativeUnitMovesAroundTheValueBeneath)
{
    patch (1);
    setCueValue (1, 0.5f);
    tickAndRead (0, 1);
    // A flat waveform at 0.75 lays +0.25 over the 0.5 beneath.
    auto unit = unitWith ([] (Settings& s)
    {
        s.relative = true;
        s.points = {};
        s.points.add ({ 0.0f, 0.75f });
        s.points.add ({ 1.0f, 0.75f });
    });
    apply (unit, 1, 1);
    EXPECT_EQ (191, tickAndRead (1000, 1)[0]);
}

TEST_F (EffectOutput, SettingsEditedWhileRunningApplyOnTheNextTick)
{
    patch (1);
    auto unit = unitWith ([] (Settings&) {});
    apply (unit, 1, 1);
    tickAndRead (0, 1);
    EXPECT_EQ (64, tickAndRead (2000, 1)[0]);
    unit->editSettings ([] (Settings& s) { s.speed = 60.0f; });
    EXPECT_EQ (191, tickAndRead (4000, 1)[0]);
    unit->editSettings ([] (Settings& s) { s.speed = 0.0f; });
    EXPECT_EQ (191, tickAndRead (9000, 1)[0]);
    engine->setSpeed (0.0f, false, nullptr);
    unit->editSettings ([] (Settings& s) { s.speed = 30.0f; s.useSpeedMaster = true; });
    EXPECT_EQ (191, tickAndRead (12000, 1)[0]);
}
