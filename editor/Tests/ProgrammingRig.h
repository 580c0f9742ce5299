#pragma once

#include "CEngine.h"
#include "CFixture.h"
#include "CGroup.h"
#include "CProfile.h"
#include "ValueTestSupport.h"
#include "ViewTestKit.h"

#include <gtest/gtest.h>

// A small rig for the programming views: moving heads and LED pars patched one after the other, the
// engine's timer stopped so that tests tick the render themselves and read the DMX bytes.
namespace ProgrammingRig
{
constexpr juce::int64 t0 = 1700000000000;

constexpr int movingHead = 1; // dimmer 1, pan 2-3 (16 bit), tilt 4, red 5, green 6, blue 7, white 8, zoom 9, gobo 10
constexpr int ledPar = 2;     // red 1, green 2, blue 3, white 4, dimmer 5

inline void addProfiles (CEngine& engine)
{
    using ValueTestSupport::profileJSON;
    engine.addProfile (new CProfile (profileJSON (10, R"([
        {"type": "dimmer.dimmer", "name": "Dimmer", "channel": 1},
        {"type": "pos.pan", "name": "Pan", "channel": "2,3"},
        {"type": "pos.tilt", "name": "Tilt", "channel": 4},
        {"type": "color.red", "name": "Red", "channel": 5}, {"type": "color.green", "name": "Green", "channel": 6},
        {"type": "color.blue", "name": "Blue", "channel": 7}, {"type": "color.white", "name": "White", "channel": 8},
        {"type": "focus.zoom", "name": "Zoom", "channel": 9},
        {"type": "gobo.gobo1", "name": "Gobo", "channel": 10,
         "options": {"0-127": "Open", "128-200": "Dots", "201-255": "Twenty-one characters"}}])"), movingHead));
    engine.addProfile (new CProfile (profileJSON (5, R"([
        {"type": "color.red", "name": "Red", "channel": 1}, {"type": "color.green", "name": "Green", "channel": 2},
        {"type": "color.blue", "name": "Blue", "channel": 3}, {"type": "color.white", "name": "White", "channel": 4},
        {"type": "dimmer.dimmer", "name": "Dimmer", "channel": 5}])"), ledPar));
}

// Fixture n starts at channel (n - 1) * 16 + 1 of universe 1.
inline int channelOf (int fixtureID, int channel) { return (fixtureID - 1) * 16 + channel; }

inline void addFixture (CEngine& engine, int fixtureID, int profileID)
{
    engine.addFixture (new CFixture (fixtureID, profileID, 1, channelOf (fixtureID, 1)));
}

class ProgrammingTest : public ValueTestSupport::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        addProfiles (*engine);
    }

    CProgrammer& programmer() { return engine->getProgrammer(); }

    // Moving heads 1..heads, then LED pars after them.
    void addRig (int heads, int pars)
    {
        for (int id = 1; id <= heads; ++id)
            addFixture (*engine, id, movingHead);
        for (int id = heads + 1; id <= heads + pars; ++id)
            addFixture (*engine, id, ledPar);
    }

    void select (std::initializer_list<int> ids)
    {
        for (auto id : ids)
            programmer().select (id, true, nullptr);
    }

    // Renders at the time and returns the DMX byte of a fixture's channel.
    int byteAt (int fixtureID, int channel, juce::int64 nowMs = t0)
    {
        engine->markDirty();
        engine->tick (nowMs);
        return engine->getDMXImage()[channelOf (fixtureID, channel) - 1];
    }

    float target (int fixtureID, const juce::String& type)
    {
        auto fixture = engine->getFixture (fixtureID);
        auto value = fixture != nullptr ? fixture->getParameterValue (type) : nullptr;
        return value != nullptr ? value->getTargetValue() : -100.0f;
    }

    // Delivers the messages already posted ("selection", "dmxOutput", ...).
    static void deliver() { ASSERT_TRUE (TestHelpers::deliverPendingMessages()); }
};

// A mouse event as the desktop delivers it during a drag, with the moved flag that JUCE sets once the
// pointer has left the press position.
inline juce::MouseEvent dragEvent (juce::Component& target, juce::Point<float> position, juce::Point<float> downPosition,
                                   bool moved, juce::ModifierKeys modifiers = juce::ModifierKeys::leftButtonModifier)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (source, position, modifiers, juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f,
                             0.0f, &target, &target, now, downPosition, now, 1, moved);
}

// Drags a child component by the pointer from one point to another of its parent, press, moves and release,
// as a real mouse does: each event is in the child's coordinates of that moment, since the child may move.
inline void dragChild (juce::Component& child, juce::Point<float> from, juce::Point<float> to, int steps = 4)
{
    auto local = [&child] (juce::Point<float> p) { return p - child.getPosition().toFloat(); };
    const auto down = local (from);
    child.mouseDown (dragEvent (child, down, down, false));
    for (int i = 1; i <= steps; ++i)
        child.mouseDrag (dragEvent (child, local (from + (to - from) * ((float) i / (float) steps)), down, true));
    child.mouseUp (dragEvent (child, local (to), down, true, {}));
}
} // namespace ProgrammingRig
