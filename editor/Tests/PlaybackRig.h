#pragma once

#include "CCueList.h"
#include "CEngine.h"
#include "CFixture.h"
#include "CConfirmation.h"
#include "CProfile.h"
#include "TestHelpers.h"
#include "ValueTestSupport.h"

#include <gtest/gtest.h>

// A small rig for playback tests: spots of 4 channels (dimmer, pan, red, zoom) at addresses 1, 5, 9 ...
// of universe 1, cue lists built from JSON, programmer values, and the engine's clock driven by tick.
class PlaybackTest : public ValueTestSupport::EngineTest
{
protected:
    static constexpr juce::int64 t0 = 1700000000000;
    enum Channel { dimmerChannel = 1, panChannel = 2, redChannel = 3, zoomChannel = 4 };

    void SetUp() override
    {
        EngineTest::SetUp();
        engine->addProfile (new CProfile (ValueTestSupport::profileJSON (4, R"([{"type": "dimmer.dimmer", "channel": 1},
            {"type": "pos.pan", "channel": 2}, {"type": "color.red", "channel": 3}, {"type": "focus.zoom", "channel": 4}])"), 1));
        for (int id = 1; id <= 3; ++id)
            engine->addFixture (new CFixture (id, 1, 1, id * 4 - 3));
        now = t0;
    }

    void TearDown() override
    {
        CConfirmation::setHandler ({});
        EngineTest::TearDown();
    }

    // A list added to the engine first and then read, as a project load does.
    CCueList* addList (int listID, const juce::String& json)
    {
        auto* list = new CCueList (listID);
        engine->addCueList (list);
        list->fromJSON (ValueTestSupport::parse (json));
        return list;
    }

    // Renders at the given time after t0 (ms) and returns the byte of a fixture's channel.
    void renderAt (juce::int64 msAfterStart)
    {
        now = t0 + msAfterStart;
        engine->markDirty();
        engine->tick (now);
    }

    int dmx (int fixtureID, int channel) const { return engine->getDMXImage()[(fixtureID - 1) * 4 + channel - 1]; }

    // Renders and then delivers what the render thread reported to the cue lists (progress, finished
    // cues), as the engine's output notifier does in the render period after a report.
    void renderAndDeliver (juce::int64 msAfterStart)
    {
        renderAt (msAfterStart);
        for (auto& list : engine->getCueLists())
            if (list != nullptr)
                list->deliverRenderReports();
    }

    // A programmer value on one fixture, set through the programmer with the given fade; the selection
    // is left as it was.
    void program (int fixtureID, const juce::String& type, float value, float fade = 0.0f)
    {
        ASSERT_NE (nullptr, engine->getFixture (fixtureID).get());
        auto& programmer = engine->getProgrammer();
        const auto selected = programmer.getSelectedFixtureIDs();
        programmer.setProgrammerTime (fade);
        programmer.clearSelection();
        programmer.select (fixtureID, false);
        programmer.setValue (value, type);
        programmer.clearSelection();
        for (int id : selected)
            programmer.select (id, false);
    }

    // Removes every programmer value at once.
    void clearProgrammer()
    {
        auto& programmer = engine->getProgrammer();
        for (int id : programmer.getModifiedFixtureIDs())
            programmer.releaseFixture (id);
    }

    static juce::String dimmerCue (float level, float fade = 0.0f, int trigger = 0)
    {
        return R"({"trigger": )" + juce::String (trigger) + R"(, "data": {"1": {"dimmer.dimmer": {"endValue": )"
               + juce::String (level) + R"(, "fadeInTime": )" + juce::String (fade) + R"(, "fadeOutTime": )"
               + juce::String (fade) + "}}}}";
    }

    juce::int64 now = t0;
};
