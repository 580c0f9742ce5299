#pragma once

#include "CEngine.h"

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

inline int addProfile (int footprint)
{
    auto* engine = CEngine::getInstance();
    const int id = engine->getNextProfileID();
    auto* profile = new CProfile();
    profile->setID (id);
    profile->setFootprint (footprint);
    engine->addProfile (profile);
    return id;
}

// universe 1..8, address 1..512.
inline void addFixture (int id, int profileID, int universe, int address)
{
    auto* fixture = new CFixture (id);
    fixture->setProfileID (profileID);
    fixture->setPatch (universe, address);
    CEngine::getInstance()->addFixture (fixture);
}

// Until fixtures render their values, tests change the image directly. The tick rebuilds the image only
// when it is dirty, so a written byte holds until the next markDirty.
inline void setImageByte (int universe, int channel, juce::uint8 value)
{
    auto* image = const_cast<juce::uint8*> (CEngine::getInstance()->getDMXImage());
    image[(universe - 1) * numChannelsPerUniverse + channel - 1] = value;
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
