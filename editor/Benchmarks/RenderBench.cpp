/*
 * Builds a large patched rig in the engine's singleton and times one render tick of it per
 * benchmark iteration. buildRig fills the engine before the loop; renderTick then advances a
 * simulated clock and ticks the stopped engine directly.
 */
#include "CEngine.h"
#include "CProfile.h"

#include <benchmark/benchmark.h>

namespace
{
// A full rig: 8 universes of 32 fixtures with 16 channels each (a 16-bit pan and tilt, a dimmer and
// colour, gobo options), every value fading and every dimmer merged between two HTP cue lists.
void buildRig (CEngine& engine)
{
    auto profile = juce::JSON::parse (R"({
      "cookie": "tavlodmx-profile", "version": "3.0", "brand": "Bench", "model": "Spot", "footprint": 16,
      "parameters": [
        {"type": "dimmer.dimmer", "channel": 1}, {"type": "pos.pan", "channel": "2,3"},
        {"type": "pos.tilt", "channel": "4,5"}, {"type": "color.red", "channel": 6},
        {"type": "color.green", "channel": 7}, {"type": "color.blue", "channel": 8},
        {"type": "color.white", "channel": 9}, {"type": "focus.zoom", "channel": 10},
        {"type": "focus.focus", "channel": 11}, {"type": "gobo.gobo1", "channel": 12,
         "options": {"0-63": "Open", "64-127": "Dots", "128-255": "Spin"}},
        {"type": "beam.iris", "channel": 13}, {"type": "beam.frost", "channel": 14},
        {"type": "control.control", "channel": 15}, {"type": "dimmer.strobe", "channel": 16}
      ]})");
    // Profile ID 1, which every fixture below is patched with.
    engine.addProfile (new CProfile (profile, 1));

    for (int listID = 1; listID <= 2; ++listID)
        engine.addCueList (new CCueList (listID));

    int id = 0;
    for (int universe = 1; universe <= 8; ++universe)
    {
        for (int slot = 0; slot < 32; ++slot)
        {
            // IDs run 1 to 256 across the universes; addresses step by the footprint, so slot 31
            // starts at 497 and ends on channel 512.
            auto* fixture = new CFixture (++id, 1, universe, slot * 16 + 1);
            engine.addFixture (fixture);

            for (auto& value : fixture->getParameterValues())
            {
                // Intensity values get one change per cue list (two in all) to merge; every other
                // value gets only list 1's.
                for (int listID = 1; listID <= (value->isIntensity() ? 2 : 1); ++listID)
                {
                    auto* change = new CParameterValueChange (1.0f);
                    change->setSourceType (CParameterValueChange::sourceCue);
                    change->setCueIDs (listID, 65536);
                    change->setFadeInTime (100000.0f);
                    // List 1 fades on curve 2 and list 2 on curve 3.
                    change->setCurve (listID + 1);
                    value->addChange (change, false);
                }
            }
        }
    }
}

void renderTick (benchmark::State& state)
{
    auto* engine = CEngine::getInstance();
    // With the timer stopped, only the loop below ticks the engine.
    engine->stopTimer();
    buildRig (*engine);

    juce::int64 now = juce::Time::currentTimeMillis();
    for (auto _ : state)
    {
        engine->markDirty();
        // The clock moves one render period per iteration from the wall time read once before the
        // loop.
        engine->tick (now += CEngine::renderPeriodMs);
        // Reading a byte of the output keeps the tick's work from being optimised away.
        benchmark::DoNotOptimize (engine->getDMXImage()[0]);
    }

    CEngine::deleteInstance();
}
} // namespace

BENCHMARK (renderTick)->Unit (benchmark::kMicrosecond);
