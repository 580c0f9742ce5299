#pragma once

#include "CEngine.h"
#include "CFixture.h"
#include "CProfile.h"
#include "TestHelpers.h"
#include "ValueTestSupport.h"

#include <gtest/gtest.h>

// A small show for the programming views: washes (dimmer, background dimmer, red, green, blue, a gobo
// wheel with named slots) and one-channel dimmers, patched in two layers, with the engine's clock driven
// by the test.
namespace ViewShowRig
{
constexpr juce::int64 t0 = 1700000000000;
constexpr int washProfile = 1;
constexpr int dimmerProfile = 2;
constexpr int washFootprint = 6;

inline void addProfiles (CEngine& engine)
{
    using ValueTestSupport::parse;
    engine.addProfile (new CProfile (parse (R"({"cookie": "tavlodmx-profile", "version": "3.0", "brand": "Acme",
        "model": "Wash", "footprint": 6, "parameters": [
        {"type": "dimmer.dimmer", "channel": 1, "name": "Dimmer"},
        {"type": "dimmer.backgrounddimmer", "channel": 2, "name": "Back"},
        {"type": "color.red", "channel": 3, "name": "Red"}, {"type": "color.green", "channel": 4, "name": "Green"},
        {"type": "color.blue", "channel": 5, "name": "Blue"},
        {"type": "gobo.gobo1", "channel": 6, "name": "Gobo", "options": {"0-127": "Open", "128-255": "Dots"}}]})"), washProfile));
    engine.addProfile (new CProfile (parse (R"({"cookie": "tavlodmx-profile", "version": "3.0", "brand": "Acme",
        "model": "Dimmer", "footprint": 1, "parameters": [{"type": "dimmer.dimmer", "channel": 1}]})"), dimmerProfile));
}

// A wash of the given id at address (id - 1) * 6 + 1 of universe 1.
inline void addWash (CEngine& engine, int id, const juce::String& name, const juce::String& layer = {})
{
    auto* fixture = new CFixture (id, washProfile, 1, (id - 1) * washFootprint + 1);
    fixture->setName (name);
    fixture->setLayer (layer);
    engine.addFixture (fixture);
}

inline int dmxOf (CEngine& engine, int universe, int address)
{
    return engine.getDMXImage()[(universe - 1) * 512 + address - 1];
}

inline int washByte (CEngine& engine, int id, int channel) { return dmxOf (engine, 1, (id - 1) * washFootprint + channel); }

// A test with a fresh engine whose timer is stopped; render renders at a time after t0.
class ViewTest : public ValueTestSupport::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        addProfiles (*engine);
    }

    void render (juce::int64 msAfterStart)
    {
        engine->markDirty();
        engine->tick (t0 + msAfterStart);
    }

    CProgrammer& programmer() { return engine->getProgrammer(); }

    // A programmer value set on one fixture, leaving the selection as it was.
    void program (int fixtureID, const juce::String& type, float value)
    {
        const auto selected = programmer().getSelectedFixtureIDs();
        programmer().clearSelection();
        programmer().select (fixtureID, false);
        programmer().setValue (value, type);
        programmer().clearSelection();
        for (int id : selected)
            programmer().select (id, false);
    }
};
} // namespace ViewShowRig
