#pragma once

#include "CArtNetInterface.h"
#include "CEngine.h"

#include <juce_core/juce_core.h>

#include <iterator>

// A rig generated in code for the render benchmarks: every universe patched from channel 1 with a
// repeating mix of fixture types, as far as the next fixture fits.
namespace RenderRig
{
// Footprints of the fixture types, in the order they repeat: moving head, LED wash, LED par, dimmer.
constexpr int footprints[] = { 24, 16, 8, 1 };

struct Rig
{
    CEngine* engine = nullptr;
    int numFixtures = 0;
};

// A fresh engine with its timer stopped (the benchmark ticks it) and the rig patched.
inline Rig build()
{
    CEngine::deleteInstance();
    Rig rig;
    rig.engine = CEngine::getInstance();
    rig.engine->stopTimer();

    juce::Array<int> profileIDs;
    for (int footprint : footprints)
    {
        auto* profile = new CProfile();
        profile->setID (profileIDs.size() + 1);
        profile->setFootprint (footprint);
        rig.engine->addProfile (profile);
        profileIDs.add (profile->getID());
    }

    int fixtureID = 1;
    for (int universe = 1; universe <= numUniverses; ++universe)
    {
        int address = 1;
        for (int type = 0;; type = (type + 1) % (int) std::size (footprints))
        {
            if (address + footprints[type] - 1 > numChannelsPerUniverse)
                break;

            auto* fixture = new CFixture (fixtureID++);
            fixture->setProfileID (profileIDs[type]);
            fixture->setPatch (universe, address);
            rig.engine->addFixture (fixture);
            address += footprints[type];
        }
    }

    rig.numFixtures = fixtureID - 1;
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
} // namespace RenderRig
