#include "RenderRig.h"

#include <benchmark/benchmark.h>

// The render tick with all 8 universes patched. Each tick advances the engine's clock by one period.

namespace
{
constexpr juce::int64 startMs = 1000000;

void reportRig (benchmark::State& state, const RenderRig::Rig& rig)
{
    state.SetItemsProcessed (state.iterations());
    state.counters["fixtures"] = rig.numFixtures;
}

// Nothing changes: the tick compares each patched universe with its last block and sends nothing.
void BM_RenderTickIdle (benchmark::State& state)
{
    auto rig = RenderRig::build();
    juce::int64 now = startMs;
    rig.engine->tick (now);

    for (auto _ : state)
        rig.engine->tick (now += CEngine::renderPeriodMs);

    reportRig (state, rig);
    CEngine::deleteInstance();
}
BENCHMARK (BM_RenderTickIdle);

// Something runs on every tick (a fade, an effect): every fixture renders into a fresh image.
void BM_RenderTickRenderingEveryFixture (benchmark::State& state)
{
    auto rig = RenderRig::build();
    juce::int64 now = startMs;

    for (auto _ : state)
    {
        rig.engine->markDirty();
        rig.engine->tick (now += CEngine::renderPeriodMs);
    }

    reportRig (state, rig);
    CEngine::deleteInstance();
}
BENCHMARK (BM_RenderTickRenderingEveryFixture);

// Every universe goes out over Art-Net on every tick (the clock jumps a keep-alive period each time),
// to 127.0.0.2 on loopback.
void BM_RenderTickSendingEveryUniverse (benchmark::State& state)
{
    auto rig = RenderRig::build();
    if (! RenderRig::sendToLoopback (*rig.engine))
    {
        state.SkipWithError ("Art-Net could not bind to 127.0.0.1");
        CEngine::deleteInstance();
        return;
    }

    juce::int64 now = startMs;
    for (auto _ : state)
    {
        rig.engine->markDirty();
        rig.engine->tick (now += CEngine::keepAliveMs);
    }

    reportRig (state, rig);
    state.counters["packets/s"] = benchmark::Counter ((double) state.iterations() * numUniverses,
                                                      benchmark::Counter::kIsRate);
    CEngine::deleteInstance();
}
BENCHMARK (BM_RenderTickSendingEveryUniverse);
} // namespace
