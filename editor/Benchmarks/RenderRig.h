#pragma once

#include "CArtNetInterface.h"
#include "CEngine.h"
#include "CParameterValue.h"
#include "CParameterValueChange.h"
#include "CProfile.h"

#include <benchmark/benchmark.h>
#include <juce_core/juce_core.h>

// The full rigs of the render benchmarks, generated in code: every channel of all 8 universes patched,
// every value fading (when asked), and every dimmer merged between two HTP cue lists. Two shapes: 16-channel
// spots (16-bit pan and tilt, dimmer, colour, beam, a gobo wheel with options), and one-channel dimmers
// (4096 fixtures, where the cost per fixture shows).
namespace RenderRig
{
enum class Shape
{
    spots,
    dimmers
};

inline int footprintOf (Shape shape) { return shape == Shape::spots ? 16 : 1; }

struct Rig
{
    CEngine* engine = nullptr;
    int numFixtures = 0;
};

inline void addProfile (CEngine& engine, Shape shape)
{
    if (shape == Shape::dimmers)
    {
        auto profile = juce::JSON::parse (R"({
          "cookie": "tavlodmx-profile", "version": "3.0", "brand": "Bench", "model": "Dimmer", "footprint": 1,
          "parameters": [ {"type": "dimmer.dimmer", "channel": 1} ]})");
        engine.addProfile (new CProfile (profile, 1));
        return;
    }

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
    engine.addProfile (new CProfile (profile, 1));
}

// Stacks a cue change on every value (two on each intensity value, one per cue list) going to a level
// over a fade, along the curve that curveOfList gives for each list.
template <class CurveOfList>
void stackOnEveryValue (CFixture& fixture, float level, float fadeSeconds, CurveOfList&& curveOfList)
{
    for (auto& value : fixture.getParameterValues())
    {
        for (int listID = 1; listID <= (value->isIntensity() ? 2 : 1); ++listID)
        {
            auto* change = new CParameterValueChange (level);
            change->setSourceType (CParameterValueChange::sourceCue);
            change->setCueIDs (listID, 65536);
            change->setFadeInTime (fadeSeconds);
            change->setCurve (curveOfList (listID));
            value->addChange (change, false);
        }
    }
}

// A long fade on every value, so that every tick of the benchmark renders every value mid-fade. The spots
// fade along curves; the dimmers crossfade linearly, as a dimmer rack's cues do.
inline void fadeEveryValue (CFixture& fixture, Shape shape)
{
    stackOnEveryValue (fixture, 1.0f, 100000.0f, [shape] (int listID) { return shape == Shape::spots ? listID + 1 : 0; });
}

// Every value set at once to a level, so that every stack has settled.
inline void settleEveryValue (CFixture& fixture)
{
    stackOnEveryValue (fixture, 0.5f, 0.0f, [] (int) { return 0; });
}

// A fresh engine of the given shape with its timer stopped (the benchmark ticks it) and the rig patched,
// its values fading or at rest.
inline Rig build (bool fading, Shape shape = Shape::spots)
{
    CEngine::deleteInstance();
    Rig rig;
    rig.engine = CEngine::getInstance();
    rig.engine->stopTimer();

    addProfile (*rig.engine, shape);
    for (int listID = 1; listID <= 2; ++listID)
        rig.engine->addCueList (new CCueList (listID));

    for (int universe = 1; universe <= numUniverses; ++universe)
    {
        const int footprint = footprintOf (shape);
        for (int slot = 0; slot < numChannelsPerUniverse / footprint; ++slot)
        {
            auto* fixture = new CFixture (++rig.numFixtures, 1, universe, slot * footprint + 1);
            rig.engine->addFixture (fixture);
            if (fading)
                fadeEveryValue (*fixture, shape);
        }
    }

    return rig;
}

// Enables the engine's Art-Net output from 127.0.0.1 to 127.0.0.2, through a project's settings section
// so that the user's own default destination is left alone.
inline bool sendToLoopback (CEngine& engine)
{
    auto* section = new juce::DynamicObject();
    section->setProperty ("enabled", true);
    section->setProperty ("adapter", "127.0.0.1");
    section->setProperty ("address", "127.0.0.2");
    auto* settings = new juce::DynamicObject();
    settings->setProperty ("artnet", juce::var (section));

    auto* artNet = engine.getArtNetInterface();
    artNet->fromJSON (juce::var (settings));
    return artNet->isConnected();
}
// Runs the benchmark loop, calling tickOnce once per iteration, and reports the fixtures and "of_period":
// the wall time of one tick as a share of the render period.
template <class TickOnce>
void runTicks (benchmark::State& state, const Rig& rig, TickOnce&& tickOnce)
{
    const auto started = juce::Time::getHighResolutionTicks();
    for (auto _ : state)
        tickOnce();
    const auto seconds = juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - started);

    state.SetItemsProcessed (state.iterations());
    state.counters["fixtures"] = rig.numFixtures;
    if (state.iterations() > 0)
        state.counters["of_period"] = seconds / (double) state.iterations() / (CEngine::renderPeriodMs / 1000.0);
}

} // namespace RenderRig
