#include "CChangeBatch.h"
#include "CGroup.h"
#include "CPreset.h"
#include "PlaybackRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

using juce::String;

namespace
{
constexpr int numSpots = 128; // every channel of universe 1

// Change data giving every spot the same dimmer and pan levels over one fade.
String everySpotAt (float dimmer, float pan, float fade)
{
    const auto change = [fade] (float level)
    {
        return "{\"endValue\": " + String (level) + ", \"fadeInTime\": " + String (fade) + ", \"fadeOutTime\": "
               + String (fade) + "}";
    };
    juce::StringArray fixtures;
    for (int id = 1; id <= numSpots; ++id)
        fixtures.add ("\"" + String (id) + "\": {\"dimmer.dimmer\": " + change (dimmer) + ", \"pos.pan\": " + change (pan) + "}");
    return "{" + fixtures.joinIntoString (", ") + "}";
}

class ChangeBatchTest : public PlaybackTest
{
protected:
    void SetUp() override
    {
        PlaybackTest::SetUp();
        for (int id = 4; id <= numSpots; ++id)
            engine->addFixture (new CFixture (id, 1, 1, id * 4 - 3));
    }

    // Whether every spot shows the same dimmer and the same pan in the image.
    bool spotsAgree() const
    {
        for (int id = 2; id <= numSpots; ++id)
            if (dmx (id, dimmerChannel) != dmx (1, dimmerChannel) || dmx (id, panChannel) != dmx (1, panChannel))
                return false;
        return true;
    }

    // Runs the operation while a render thread ticks as fast as it can and looks at every frame it
    // renders; the number of frames in which the spots disagreed. Fades of a few ticks make a change that
    // starts one tick late stand out by several steps.
    int framesApartDuring (const std::function<void()>& operation)
    {
        std::atomic<bool> stopping { false };
        std::atomic<int> apart { 0 };
        frames.store (0);
        std::thread render ([&]
        {
            while (! stopping.load())
            {
                engine->markDirty();
                engine->tick (now += CEngine::renderPeriodMs);
                frames.fetch_add (1);
                if (! spotsAgree())
                    apart.fetch_add (1);
            }
        });

        // The operation runs between ticks, not before the first.
        while (frames.load() < 2)
            std::this_thread::yield();
        operation();
        // Long enough for every fade of the operation to run out.
        const int after = frames.load();
        while (frames.load() < after + 100)
            std::this_thread::yield();

        stopping.store (true);
        render.join();
        return apart.load();
    }

    // Inside an operation: lets the render thread tick a few more times.
    void waitForTicks (int count)
    {
        const int until = frames.load() + count;
        while (frames.load() < until)
            std::this_thread::yield();
    }

    std::atomic<int> frames { 0 };
};
} // namespace

TEST_F (ChangeBatchTest, EveryChangeOfOneOperationStartsOnTheSameTick)
{
    // A looping list whose cues fade over 10 ticks, so that the second Go crossfades.
    auto* list = addList (1, "{\"loop\": true, \"dimmer\": 1, \"offTime\": 0.25, \"cues\": {\"65536\": {\"data\": "
                                 + everySpotAt (1.0f, 0.2f, 0.25f) + "}, \"131072\": {\"data\": "
                                 + everySpotAt (0.3f, 0.9f, 0.25f) + "}}}");
    auto* preset = new CPreset (CPreset::packID (1, 99), ValueTestSupport::parse ("{\"category\": 99, \"name\": \"All\", \"data\": "
                                                                                  + everySpotAt (0.6f, 0.5f, 0.0f) + "}"));
    engine->addPreset (preset);
    juce::StringArray ids;
    for (int id = 1; id <= numSpots; ++id)
        ids.add (String (id));
    auto* group = new CGroup (1, ValueTestSupport::parse ("{\"name\": \"All\", \"fixtureIDs\": \"" + ids.joinIntoString (" ") + "\"}"));
    engine->addGroup (group);
    auto& programmer = engine->getProgrammer();

    struct Case
    {
        const char* name;
        std::function<void()> operation;
    };
    const Case cases[] = {
        { "go onto the first cue", [&] { list->go(); } },
        { "go onto the second cue", [&] { list->go(); } },
        { "go round to the first cue, crossfading", [&] { list->go(); } },
        // Each Go after the first releases changes still fading: their levels must all be taken on one
        // tick. A tick lands inside a Go only now and then: six Gos make it likely, and end on the first cue.
        { "gos that interrupt running fades",
          [&]
          {
              for (int i = 0; i < 6; ++i)
              {
                  list->go();
                  waitForTicks (3);
              }
          } },
        { "back", [&] { list->back(); } },
        { "jump to a cue", [&] { list->goToCueIndex (1, 0.25f); } },
        { "off", [&] { list->off (false, false); } },
        { "programmer value on every spot",
          [&]
          {
              programmer.setProgrammerTime (0.25f);
              for (int id = 1; id <= numSpots; ++id)
                  programmer.select (id, false);
              programmer.setValue (0.8f, "dimmer.dimmer");
          } },
        { "preset recalled onto every spot", [&] { preset->activate(); } },
        { "programmer cleared", [&] { while (programmer.clear()) {} } },
        { "group of every spot highlighted",
          [&]
          {
              programmer.toggleHighlight();
              group->activate();
          } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (0, framesApartDuring (c.operation)) << c.name;
}

TEST_F (ChangeBatchTest, EditsOfANestedBatchShowOnlyWhenTheOutermostCloses)
{
    auto value = engine->getFixture (1)->getParameterValue ("dimmer.dimmer");
    renderAt (0);

    {
        const CChangeBatch outer;
        {
            const CChangeBatch inner;
            value->addChange (new CParameterValueChange (1.0f), false);
        }
        renderAt (25);
        EXPECT_EQ (0, dmx (1, dimmerChannel)) << "held while the outer batch is open";
    }
    renderAt (50);
    EXPECT_EQ (255, dmx (1, dimmerChannel));

    // Without a batch an edit shows at the next tick, as it always did.
    value->addChange (new CParameterValueChange (0.2f), false);
    renderAt (75);
    EXPECT_EQ (51, dmx (1, dimmerChannel));
}
