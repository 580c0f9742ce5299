#pragma once

#include "CEngine.h"
#include "CFixture.h"
#include "CProfile.h"
#include "MessageRecorder.h"
#include "TestHelpers.h"
#include "ValueTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

// Fixtures of a few colour systems patched one after the other, a message recorder on the programmer,
// and the DMX bytes the engine renders for them.
namespace ProgrammerRig
{
constexpr juce::int64 t0 = 1700000000000;

// Profile ids.
constexpr int spot = 1;  // dimmer 1, 16-bit pan 2-3, red 4, green 5, blue 6, zoom 7 (highlight 0.8)
constexpr int rgbw = 2;  // red 1, green 2, blue 3, white 4
constexpr int cmy = 3;   // cyan 1, magenta 2, yellow 3
constexpr int hueSat = 4; // hue 1, saturation 2
constexpr int spotFootprint = 7;

inline void addProfiles (CEngine& engine)
{
    using ValueTestSupport::profileJSON;
    engine.addProfile (new CProfile (profileJSON (spotFootprint, R"([
        {"type": "dimmer.dimmer", "channel": 1}, {"type": "pos.pan", "channel": "2,3"},
        {"type": "color.red", "channel": 4}, {"type": "color.green", "channel": 5},
        {"type": "color.blue", "channel": 6}, {"type": "focus.zoom", "channel": 7, "default": 0.2, "highlight": 0.8}])"), spot));
    engine.addProfile (new CProfile (profileJSON (4, R"([
        {"type": "color.red", "channel": 1}, {"type": "color.green", "channel": 2},
        {"type": "color.blue", "channel": 3}, {"type": "color.white", "channel": 4}])"), rgbw));
    engine.addProfile (new CProfile (profileJSON (3, R"([
        {"type": "color.cyan", "channel": 1}, {"type": "color.magenta", "channel": 2},
        {"type": "color.yellow", "channel": 3}])"), cmy));
    engine.addProfile (new CProfile (profileJSON (2, R"([
        {"type": "color.hue", "channel": 1}, {"type": "color.saturation", "channel": 2}])"), hueSat));
}

// Fixture id n of a profile starts at channel (n - 1) * 16 + 1 of universe 1.
inline int channelOf (int fixtureID, int channel) { return (fixtureID - 1) * 16 + channel; }

inline void addFixture (CEngine& engine, int fixtureID, int profileID = spot)
{
    engine.addFixture (new CFixture (fixtureID, profileID, 1, channelOf (fixtureID, 1)));
}

class ProgrammerTest : public ValueTestSupport::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        addProfiles (*engine);
        programmer().addListener (&recorder);
    }

    void TearDown() override
    {
        programmer().removeListener (&recorder);
        EngineTest::TearDown();
    }

    CProgrammer& programmer() { return engine->getProgrammer(); }

    void addFixtures (std::initializer_list<int> ids, int profileID = spot)
    {
        for (auto id : ids)
            addFixture (*engine, id, profileID);
    }

    void selectAll (std::initializer_list<int> ids)
    {
        for (auto id : ids)
            programmer().select (id, true, nullptr);
    }

    // The words the programmer has sent since the last call.
    juce::StringArray takeMessages()
    {
        EXPECT_TRUE (TestHelpers::deliverPendingMessages());
        auto words = recorder.messages();
        recorder.clear();
        return words;
    }

    std::vector<int> selection()
    {
        std::vector<int> ids;
        for (auto id : programmer().getSelectedFixtureIDs())
            ids.push_back (id);
        return ids;
    }

    // The DMX byte of a fixture's channel after a render at the given time.
    int byteAt (int fixtureID, int channel)
    {
        return engine->getDMXImage()[channelOf (fixtureID, channel) - 1];
    }

    int renderedByte (int fixtureID, int channel, juce::int64 nowMs = t0)
    {
        engine->markDirty();
        engine->tick (nowMs);
        return byteAt (fixtureID, channel);
    }

    float target (int fixtureID, const juce::String& type)
    {
        auto fixture = engine->getFixture (fixtureID);
        if (fixture == nullptr)
            return -100.0f;
        auto value = fixture->getParameterValue (type);
        return value != nullptr ? value->getTargetValue() : -100.0f;
    }

    MessageRecorder recorder;
};
} // namespace ProgrammerRig
