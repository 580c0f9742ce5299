#include "BenchProfile.h"
#include "CCueList.h"
#include "CEngine.h"
#include "CFixture.h"

#include <benchmark/benchmark.h>

// Playback of a cue that holds a change for every channel of all 8 universes: 256 fixtures of 16 8-bit
// parameters, or 4096 one-channel dimmers. "Go" is measured from the press to the 4096 changes stacked on
// the values, also when it wraps round to a first cue that is still applied; the render tick is measured while
// that cue crossfades from the cue before it.

namespace
{
constexpr juce::int64 startMs = 1000000;
const char* const parameterTypes[] = {
    "dimmer.dimmer", "pos.pan", "pos.tilt", "pos.speed", "color.red", "color.green", "color.blue", "color.white",
    "color.amber", "focus.zoom", "focus.focus", "gobo.gobo1", "beam.iris", "beam.frost", "control.control",
    "dimmer.strobe"
};
constexpr int fullFootprint = (int) std::size (parameterTypes);
constexpr int dimmerFootprint = 1;

struct Rig
{
    CEngine* engine = nullptr;
    CCueList* list = nullptr;
};

// Change data of one level on every parameter of every fixture.
juce::var everyChannelAt (int footprint, float level, float fade)
{
    const int numFixtures = dmxImageSize / footprint;
    auto* data = new juce::DynamicObject();
    for (int fixture = 1; fixture <= numFixtures; ++fixture)
    {
        auto* changes = new juce::DynamicObject();
        for (int p = 0; p < footprint; ++p)
        {
            const auto* type = parameterTypes[p];
            auto* change = new juce::DynamicObject();
            change->setProperty ("endValue", level);
            change->setProperty ("fadeInTime", fade);
            change->setProperty ("fadeOutTime", fade);
            changes->setProperty (type, juce::var (change));
        }
        data->setProperty (juce::String (fixture), juce::var (changes));
    }
    auto* cue = new juce::DynamicObject();
    cue->setProperty ("data", juce::var (data));
    return juce::var (cue);
}

// Fixtures of the first `footprint` parameter types, filling every channel.
Rig build (int footprint)
{
    const int numFixtures = dmxImageSize / footprint;
    CEngine::deleteInstance();
    Rig rig;
    rig.engine = CEngine::getInstance();
    rig.engine->stopTimer();

    BenchProfile::addOneChannelPerParameter (*rig.engine, parameterTypes, footprint);

    for (int id = 1; id <= numFixtures; ++id)
    {
        const int offset = (id - 1) * footprint;
        rig.engine->addFixture (new CFixture (id, 1, offset / numChannelsPerUniverse + 1,
                                              offset % numChannelsPerUniverse + 1));
    }

    rig.list = new CCueList (1);
    rig.engine->addCueList (rig.list);
    auto* cues = new juce::DynamicObject();
    cues->setProperty ("65536", everyChannelAt (footprint, 0.2f, 0.0f));
    cues->setProperty ("131072", everyChannelAt (footprint, 0.8f, 100000.0f));
    auto* json = new juce::DynamicObject();
    json->setProperty ("dimmer", 1.0);
    json->setProperty ("cues", juce::var (cues));
    rig.list->fromJSON (juce::var (json));
    return rig;
}

void BM_GoOnCueOf4096Changes (benchmark::State& state, int footprint)
{
    auto rig = build (footprint);
    juce::int64 now = startMs;
    rig.list->goToCueIndex (0, 0.0f);
    rig.engine->tick (now);

    for (auto _ : state)
    {
        state.PauseTiming();
        rig.list->goToCueIndex (0, 0.0f); // back to cue 1: cue 2 comes off at once
        rig.engine->tick (now += CEngine::renderPeriodMs);
        state.ResumeTiming();

        rig.list->go();
    }

    state.counters["changes"] = dmxImageSize;
    CEngine::deleteInstance();
}
BENCHMARK_CAPTURE (BM_GoOnCueOf4096Changes, 256FixturesOf16, fullFootprint)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (BM_GoOnCueOf4096Changes, 4096Dimmers, dimmerFootprint)->Unit (benchmark::kMillisecond);

// Go on the last cue of a looping list: the second cue is released and the first, still applied, runs
// afresh: its 4096 changes are taken off and stacked again, each fading from the level it left on stage.
void BM_GoThatWrapsToACueOf4096Changes (benchmark::State& state, int footprint)
{
    auto rig = build (footprint);
    rig.list->setLoop (true);
    juce::int64 now = startMs;
    rig.list->goToCueIndex (0, 0.0f);
    rig.engine->tick (now);

    for (auto _ : state)
    {
        state.PauseTiming();
        rig.list->goToCueIndex (1, 0.0f); // on the last cue, the first still applied beneath it
        rig.engine->tick (now += CEngine::renderPeriodMs);
        state.ResumeTiming();

        rig.list->go();
    }

    state.counters["changes"] = dmxImageSize;
    CEngine::deleteInstance();
}
BENCHMARK_CAPTURE (BM_GoThatWrapsToACueOf4096Changes, 256FixturesOf16, fullFootprint)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (BM_GoThatWrapsToACueOf4096Changes, 4096Dimmers, dimmerFootprint)->Unit (benchmark::kMillisecond);

void BM_RenderTickWhileCueOf4096ChangesCrossfades (benchmark::State& state)
{
    auto rig = build (fullFootprint);
    juce::int64 now = startMs;
    rig.list->goToCueIndex (0, 0.0f);
    rig.engine->tick (now);
    rig.list->go();

    const auto started = juce::Time::getHighResolutionTicks();
    for (auto _ : state)
        rig.engine->tick (now += CEngine::renderPeriodMs);
    const auto seconds = juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - started);

    state.counters["changes"] = dmxImageSize;
    if (state.iterations() > 0)
        state.counters["of_period"] = seconds / (double) state.iterations() / (CEngine::renderPeriodMs / 1000.0);
    CEngine::deleteInstance();
}
BENCHMARK (BM_RenderTickWhileCueOf4096ChangesCrossfades)->Unit (benchmark::kMillisecond);
} // namespace
