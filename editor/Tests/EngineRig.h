#pragma once

#include "CEngine.h"
#include "CParameterValue.h"
#include "CParameterValueChange.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

// Builds small patches for engine tests.
namespace EngineRig
{
// A fresh engine whose timer is stopped: the test drives tick itself.
inline CEngine* freshEngine()
{
    CEngine::deleteInstance();
    auto* engine = CEngine::getInstance();
    engine->stopTimer();
    return engine;
}

// Adds a profile of the given footprint whose one parameter, an 8-bit "dimmer.dimmer", drives the given
// channel of the footprint; returns its id.
inline int addProfile (int footprint, int dimmerChannel = 1)
{
    auto* engine = CEngine::getInstance();
    const int id = engine->getNextProfileID();

    auto* dimmer = new juce::DynamicObject();
    dimmer->setProperty ("type", "dimmer.dimmer");
    dimmer->setProperty ("channel", dimmerChannel);

    auto* json = new juce::DynamicObject();
    json->setProperty ("cookie", "tavlodmx-profile");
    json->setProperty ("version", "3.0");
    json->setProperty ("brand", "Rig");
    json->setProperty ("model", "Dimmer " + juce::String (footprint));
    json->setProperty ("footprint", footprint);
    json->setProperty ("parameters", juce::Array<juce::var> { juce::var (dimmer) });

    engine->addProfile (new CProfile (juce::var (json), id));
    return id;
}

// universe 1..8, address 1..512.
inline void addFixture (int id, int profileID, int universe, int address)
{
    CEngine::getInstance()->addFixture (new CFixture (id, profileID, universe, address));
}

// Sets a fixture's dimmer at once to the level that renders as the given 8-bit DMX value.
inline void setDimmer (int fixtureID, juce::uint8 dmxValue)
{
    auto fixture = CEngine::getInstance()->getFixture (fixtureID);
    ASSERT_NE (nullptr, fixture.get());
    auto value = fixture->getParameterValue ("dimmer.dimmer");
    ASSERT_NE (nullptr, value.get());
    value->addChange (new CParameterValueChange ((float) dmxValue / 255.0f), false);
}

// The occupied channels (1..512 and beyond) of a universe 1..8, as a list.
inline juce::Array<int> patchedChannels (int universe)
{
    juce::Array<int> channels;
    const auto bits = CEngine::getInstance()->getPatchBits (universe - 1);
    for (int bit = bits.findNextSetBit (0); bit >= 0; bit = bits.findNextSetBit (bit + 1))
        channels.add (bit + 1);
    return channels;
}
} // namespace EngineRig
