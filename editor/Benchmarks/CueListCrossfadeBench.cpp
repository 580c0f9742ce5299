#include "CCueList.h"
#include "RenderRig.h"

#include <benchmark/benchmark.h>

// A dimmer rack's show: 4096 one-channel dimmers over 8 universes played as a looping cue list of two cues
// with 2 s fades. The render tick is measured inside one fade after a Go, in three phases of the loop:
// the first cue fading in from dark, the second fading over the first (which tracks beneath it), and
// the Go round to the first cue, which fades in above the releasing second: the crossfade. Each tick
// takes a time within the first 1.9 s of the fade, over and over, so the fade never ends.

namespace
{
constexpr juce::int64 startMs = 1000000;
constexpr float fadeSeconds = 2.0f;

enum Phase
{
    fadeInFromDark = 0,
    fadeOverTrackedCue = 1,
    crossfade = 2
};

juce::var everyDimmerAt (int numFixtures, float level)
{
    auto* data = new juce::DynamicObject();
    for (int fixture = 1; fixture <= numFixtures; ++fixture)
    {
        auto* change = new juce::DynamicObject();
        change->setProperty ("endValue", level);
        change->setProperty ("fadeInTime", fadeSeconds);
        change->setProperty ("fadeOutTime", fadeSeconds);
        auto* changes = new juce::DynamicObject();
        changes->setProperty ("dimmer.dimmer", juce::var (change));
        data->setProperty (juce::String (fixture), juce::var (changes));
    }
    auto* cue = new juce::DynamicObject();
    cue->setProperty ("data", juce::var (data));
    return juce::var (cue);
}

void BM_CueListTickDuringFade (benchmark::State& state)
{
    const auto phase = (Phase) state.range (0);
    auto rig = RenderRig::build (false, RenderRig::Shape::dimmers);
    auto* list = rig.engine->getCueList (1).get();

    auto* cues = new juce::DynamicObject();
    cues->setProperty ("65536", everyDimmerAt (rig.numFixtures, 1.0f));
    cues->setProperty ("131072", everyDimmerAt (rig.numFixtures, 0.3f));
    auto* json = new juce::DynamicObject();
    json->setProperty ("loop", true);
    json->setProperty ("htp", true);
    json->setProperty ("dimmer", 1.0);
    json->setProperty ("cues", juce::var (cues));
    list->fromJSON (juce::var (json));

    juce::int64 now = startMs;
    const auto runFadeOut = [&]
    {
        for (int k = 0; k < 100; ++k)
            rig.engine->tick (now += CEngine::renderPeriodMs);
    };

    list->go();
    for (int go = 0; go < (int) phase; ++go)
    {
        runFadeOut();
        list->go();
    }

    const juce::int64 goAt = now;
    constexpr int ticksInFade = (int) (fadeSeconds * 1000.0f) / CEngine::renderPeriodMs - 4;
    int k = 0;
    RenderRig::runTicks (state, rig, [&]
    {
        rig.engine->tick (goAt + CEngine::renderPeriodMs * (1 + k));
        k = (k + 1) % ticksInFade;
    });
    CEngine::deleteInstance();
}
BENCHMARK (BM_CueListTickDuringFade)
    ->ArgName ("phase")
    ->Arg (fadeInFromDark)
    ->Arg (fadeOverTrackedCue)
    ->Arg (crossfade)
    ->Unit (benchmark::kMicrosecond);
} // namespace
