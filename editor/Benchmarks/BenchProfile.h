#pragma once

#include "CEngine.h"
#include "CFixture.h"
#include "CProgrammer.h"
#include "TavloConstants.h"
#include "CProfile.h"

#include <juce_core/juce_core.h>

namespace BenchProfile
{
// Adds profile 1 to the engine: one 8-bit channel per parameter type, channels in the order given.
inline void addOneChannelPerParameter (CEngine& engine, const char* const* parameterTypes, int numParameters)
{
    juce::Array<juce::var> parameters;
    for (int i = 0; i < numParameters; ++i)
    {
        auto* parameter = new juce::DynamicObject();
        parameter->setProperty ("type", parameterTypes[i]);
        parameter->setProperty ("channel", i + 1);
        parameters.add (juce::var (parameter));
    }
    auto* profile = new juce::DynamicObject();
    profile->setProperty ("cookie", "tavlodmx-profile");
    profile->setProperty ("version", "3.0");
    profile->setProperty ("brand", "Bench");
    profile->setProperty ("model", "Sixteen");
    profile->setProperty ("footprint", numParameters);
    profile->setProperty ("parameters", parameters);
    engine.addProfile (new CProfile (juce::var (profile), 1));
}

// Adds fixtures 1..count of profile 1 (numParameters channels each) packed over the image, and selects them
// in the programmer. Fixtures past the image's channels share channels with earlier ones.
inline void addSelectedFixtures (CEngine& engine, int count, int numParameters)
{
    for (int id = 1; id <= count; ++id)
    {
        const int slot = (id - 1) % (dmxImageSize / numParameters);
        engine.addFixture (new CFixture (id, 1, slot / (numChannelsPerUniverse / numParameters) + 1,
                                         (slot % (numChannelsPerUniverse / numParameters)) * numParameters + 1));
        engine.getProgrammer().select (id, false, nullptr);
    }
}

// A fresh engine (timer stopped) holding profile 1 and `count` selected fixtures of it.
inline CEngine* freshEngineWithSelection (const char* const* parameterTypes, int numParameters, int count)
{
    CEngine::deleteInstance();
    auto* engine = CEngine::getInstance();
    engine->stopTimer();
    addOneChannelPerParameter (*engine, parameterTypes, numParameters);
    addSelectedFixtures (*engine, count, numParameters);
    return engine;
}
} // namespace BenchProfile
