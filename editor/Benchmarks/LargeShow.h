/*
 * Builds the project benchmarks' large show as a tree of JSON-like objects and loads it into the
 * engine singleton. largeShow assembles fixtures, effects and cue lists keyed by decimal-string
 * IDs. loadedEngine empties the engine, adds the profile through BenchProfile and only then reads
 * the tree with fromJSON, so the fixtures can refer to profile 1. Later calls find the show
 * already loaded and reuse it.
 */
#pragma once

#include "BenchProfile.h"
#include "CEngine.h"

// The large show of the project benchmarks: 8 full universes of 16-channel fixtures, 100 cue lists of 20
// cues that each set the dimmer of every fixture, and 50 effects.
namespace LargeShow
{
constexpr int footprint = 16;
// 8 * 512 / 16 = 256 fixtures, exactly filling eight universes.
constexpr int numFixtures = 8 * 512 / footprint;
inline const char* const parameterTypes[footprint] = { "dimmer.dimmer", "pos.pan", "pos.tilt", "color.red", "color.green",
                                                "color.blue", "color.white", "color.amber", "focus.zoom", "focus.focus",
                                                "gobo.gobo1", "beam.iris", "beam.frost", "control.control",
                                                "dimmer.strobe", "pos.speed" };

// The var takes the new DynamicObject by reference count, so no caller deletes it.
inline juce::var object() { return juce::var (new juce::DynamicObject()); }

// Everything but the profile, which the engine already holds.
inline juce::var largeShow()
{
    auto project = object();
    auto* p = project.getDynamicObject();

    auto fixtures = object();
    for (int f = 0; f < numFixtures; ++f)
    {
        auto fixture = object();
        fixture.getDynamicObject()->setProperty ("profile", 1);
        // Fixtures are packed back to back: f = 31 starts at channel 496, giving universe 1,
        // address 497; f = 32 starts at 512, giving universe 2, address 1.
        fixture.getDynamicObject()->setProperty ("universe", f * footprint / 512 + 1);
        fixture.getDynamicObject()->setProperty ("address", f * footprint % 512 + 1);
        fixtures.getDynamicObject()->setProperty (juce::String (f + 1), fixture);
    }
    p->setProperty ("fixtures", fixtures);

    auto effects = object();
    for (int e = 1; e <= 50; ++e)
    {
        auto unit = object();
        unit.getDynamicObject()->setProperty ("unitID", 1);
        unit.getDynamicObject()->setProperty ("targetType", "pos.pan");
        auto effect = object();
        effect.getDynamicObject()->setProperty ("name", "Effect " + juce::String (e));
        effect.getDynamicObject()->setProperty ("units", juce::Array<juce::var> { unit });
        effects.getDynamicObject()->setProperty (juce::String (e), effect);
    }
    p->setProperty ("effects", effects);

    auto cuelists = object();
    for (int l = 1; l <= 100; ++l)
    {
        auto cues = object();
        for (int c = 1; c <= 20; ++c)
        {
            auto data = object();
            for (int f = 1; f <= numFixtures; ++f)
            {
                auto change = object();
                // Cue c sets every dimmer to c / 20, so cue 1 gives 0.05 and cue 20 gives 1.0.
                change.getDynamicObject()->setProperty ("endValue", (float) c / 20.0f);
                auto changes = object();
                changes.getDynamicObject()->setProperty ("dimmer.dimmer", change);
                data.getDynamicObject()->setProperty (juce::String (f), changes);
            }
            auto cue = object();
            cue.getDynamicObject()->setProperty ("data", data);
            // Cue keys are c shifted left by 16: cue 1 is "65536", cue 20 is "1310720".
            cues.getDynamicObject()->setProperty (juce::String (c << 16), cue);
        }
        auto list = object();
        list.getDynamicObject()->setProperty ("name", "List " + juce::String (l));
        list.getDynamicObject()->setProperty ("cues", cues);
        cuelists.getDynamicObject()->setProperty (juce::String (l), list);
    }
    p->setProperty ("cuelists", cuelists);
    return project;
}


// Loads the large show into an emptied engine, once; the engine's timer stays stopped.
inline CEngine& loadedEngine()
{
    auto* engine = CEngine::getInstance();
    // Stopped before the check, so the timer is stopped even when the show was loaded earlier.
    engine->stopTimer();
    // A missing fixture 1 means the show is not loaded yet.
    if (engine->getFixture (1) == nullptr)
    {
        engine->clearAll();
        BenchProfile::addOneChannelPerParameter (*engine, parameterTypes, footprint);
        engine->fromJSON (largeShow());
    }
    return *engine;
}
} // namespace LargeShow
