#include "RenderRig.h"

#include <benchmark/benchmark.h>

// The render tick with the full rig. Each tick advances the engine's clock. "of_period" is the wall time
// of one tick as a fraction of the 25 ms render period.

namespace
{
constexpr juce::int64 startMs = 1000000;

// Nothing changes: the tick compares each patched universe with its last block and sends nothing.
void BM_RenderTickIdle (benchmark::State& state, RenderRig::Shape shape)
{
    auto rig = RenderRig::build (false, shape);
    juce::int64 now = startMs;
    rig.engine->tick (now);

    RenderRig::runTicks (state, rig, [&] { rig.engine->tick (now += CEngine::renderPeriodMs); });
    CEngine::deleteInstance();
}
BENCHMARK_CAPTURE (BM_RenderTickIdle, spots16ch, RenderRig::Shape::spots);
BENCHMARK_CAPTURE (BM_RenderTickIdle, dimmers1ch, RenderRig::Shape::dimmers);

// Every value fades: every fixture renders into a fresh image on every tick.
void BM_RenderTickEveryValueFading (benchmark::State& state, RenderRig::Shape shape)
{
    auto rig = RenderRig::build (true, shape);
    juce::int64 now = startMs;

    RenderRig::runTicks (state, rig, [&] { rig.engine->tick (now += CEngine::renderPeriodMs); });
    CEngine::deleteInstance();
}
BENCHMARK_CAPTURE (BM_RenderTickEveryValueFading, spots16ch, RenderRig::Shape::spots);
BENCHMARK_CAPTURE (BM_RenderTickEveryValueFading, dimmers1ch, RenderRig::Shape::dimmers);

// Every value rests at a cue level except those of the first fixture, which fade: the engine renders
// every tick, but only one fixture has anything running.
void BM_RenderTickOneFixtureFadingAmongSettled (benchmark::State& state, RenderRig::Shape shape)
{
    auto rig = RenderRig::build (false, shape);
    for (auto& fixture : rig.engine->getFixtures())
        RenderRig::settleEveryValue (*fixture);
    RenderRig::fadeEveryValue (*rig.engine->getFixture (1), shape);
    juce::int64 now = startMs;
    rig.engine->tick (now);

    RenderRig::runTicks (state, rig, [&] { rig.engine->tick (now += CEngine::renderPeriodMs); });
    CEngine::deleteInstance();
}
BENCHMARK_CAPTURE (BM_RenderTickOneFixtureFadingAmongSettled, spots16ch, RenderRig::Shape::spots);
BENCHMARK_CAPTURE (BM_RenderTickOneFixtureFadingAmongSettled, dimmers1ch, RenderRig::Shape::dimmers);

// Every value fades and every universe goes out over Art-Net to 127.0.0.2 on loopback on every tick.
void BM_RenderTickFadingAndSendingEveryUniverse (benchmark::State& state, RenderRig::Shape shape)
{
    auto rig = RenderRig::build (true, shape);
    if (! RenderRig::sendToLoopback (*rig.engine))
    {
        state.SkipWithError ("Art-Net could not bind to 127.0.0.1");
        CEngine::deleteInstance();
        return;
    }

    juce::int64 now = startMs;
    RenderRig::runTicks (state, rig, [&] { rig.engine->tick (now += CEngine::renderPeriodMs); });
    state.counters["packets/s"] = benchmark::Counter ((double) state.iterations() * numUniverses,
                                                      benchmark::Counter::kIsRate);
    CEngine::deleteInstance();
}
BENCHMARK_CAPTURE (BM_RenderTickFadingAndSendingEveryUniverse, spots16ch, RenderRig::Shape::spots);
BENCHMARK_CAPTURE (BM_RenderTickFadingAndSendingEveryUniverse, dimmers1ch, RenderRig::Shape::dimmers);
} // namespace
