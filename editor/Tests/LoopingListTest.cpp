// A looping cue list comes round to its first cue again and again. The first cue runs afresh each time (its
// fades, delays and effects start again), but what it sets fades from what is on stage: no channel falls to
// what lies beneath for a tick. Each case plays the list tick by tick on the render period with the test's
// own clock and watches every DMX byte it names.
#include "CEffect.h"
#include "CEffectUnit.h"
#include "PlaybackRig.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

using juce::String;

namespace
{
// One change of a cue: a level (or an effect's unit) for a parameter of a fixture, with its times.
struct Level
{
    int fixture;
    const char* type;
    float value;
    float fade = 1.0f;
    float delay = 0.0f;
    int effectUnit = 0; // above 0: the unit of effect 1 with this id moves the parameter
};

String cueOf (std::initializer_list<Level> levels, int trigger)
{
    std::map<int, juce::DynamicObject::Ptr> fixtures;
    for (const auto& level : levels)
    {
        auto& fixture = fixtures[level.fixture];
        if (fixture == nullptr)
            fixture = new juce::DynamicObject();
        auto* change = new juce::DynamicObject();
        change->setProperty ("endValue", level.value);
        change->setProperty ("fadeInTime", level.fade);
        change->setProperty ("fadeOutTime", level.fade);
        change->setProperty ("delayInTime", level.delay);
        if (level.effectUnit > 0)
        {
            change->setProperty ("sourceSubType", "effect");
            change->setProperty ("sourceID", 1);
            change->setProperty ("sourceID2", level.effectUnit);
        }
        fixture->setProperty (level.type, juce::var (change));
    }

    auto* data = new juce::DynamicObject();
    for (auto& fixture : fixtures)
        data->setProperty (String (fixture.first), juce::var (fixture.second.get()));
    auto* cue = new juce::DynamicObject();
    cue->setProperty ("trigger", trigger);
    cue->setProperty ("data", juce::var (data));
    return juce::JSON::toString (juce::var (cue), true);
}

String listOf (const juce::StringArray& cues, bool loop = true, int priority = CCueList::priorityNormal)
{
    juce::StringArray members;
    for (int i = 0; i < cues.size(); ++i)
        members.add ("\"" + String ((i + 1) << 16) + "\": " + cues[i]);
    return "{\"autoStart\": true, \"autoOff\": true, \"offTime\": 1, \"htp\": true, \"dimmer\": 1, \"loop\": "
           + String (loop ? "true" : "false") + ", \"priority\": " + String (priority) + ", \"cues\": {"
           + members.joinIntoString (", ") + "}}";
}

// A byte of the image, or a 16-bit parameter's two bytes read as one number.
struct Watch
{
    int fixture, channel;
    bool wide = false;
};

class LoopingList : public PlaybackTest
{
protected:
    static constexpr int wideProfile = 2;
    static constexpr int wideFixture = 4;

    void SetUp() override
    {
        PlaybackTest::SetUp();
        // Fixture 4 beside the three spots: a dimmer, a 16-bit pan on channels 2 and 3, and red.
        engine->addProfile (new CProfile (ValueTestSupport::profileJSON (4, R"([{"type": "dimmer.dimmer", "channel": 1},
            {"type": "pos.pan", "channel": "2,3"}, {"type": "color.red", "channel": 4}])"), wideProfile));
        engine->addFixture (new CFixture (wideFixture, wideProfile, 1, 13));
    }

    int read (const Watch& w) const
    {
        return w.wide ? dmx (w.fixture, w.channel) << 8 | dmx (w.fixture, w.channel + 1) : dmx (w.fixture, w.channel);
    }

    // Effect 1 with a unit on the given parameter of fixtures 1 and 2: a slow triangle between 0.2 and 0.8,
    // 8 s a cycle, laid around the value beneath when relative.
    void addTriangleEffect (const char* type, bool relative)
    {
        auto* effect = engine->getEffect (1).get();
        if (effect == nullptr)
        {
            effect = new CEffect();
            effect->setID (1);
            engine->addEffect (effect);
        }
        effect->addUnit (type)->editSettings ([relative] (CEffectUnit::Settings& s)
        {
            s.targetFixtures = { 1, 2 };
            s.points = { juce::Point<float> (0.0f, 0.2f), juce::Point<float> (0.5f, 0.8f), juce::Point<float> (1.0f, 0.2f) };
            s.ratios = { 1.0f, 1.0f, 1.0f };
            s.relative = relative;
        });
    }
};

// What a 1 s fade over the whole range moves in one tick (255 / 40), with room for rounding.
constexpr int fadeStep = 7;
} // namespace

TEST_F (LoopingList, TheFirstCueRunsAfreshFromWhatIsOnStageAtEveryWrap)
{
    using Setup = std::function<void()>;
    struct Case
    {
        const char* name;
        juce::StringArray cues;
        std::vector<Watch> watched;
        // Starts what plays beside the list, before and after the list's first Go.
        Setup before {}, after {};
        // 0: the cues follow by themselves; otherwise Go is pressed this often.
        int goEveryMs = 0;
        // Runs of the first cue after the first one (its progress falling back from 1): each is a restart.
        int minRestarts = 3;
        int largestStep = fadeStep;
        int playMs = 15000;
    };

    const auto chase = [] (std::initializer_list<Level> first, int trigger = CCue::triggerFollow)
    {
        return juce::StringArray { cueOf (first, trigger),
                                   cueOf ({ { 2, "dimmer.dimmer", 1.0f }, { 2, "color.red", 1.0f } }, trigger),
                                   cueOf ({ { 3, "dimmer.dimmer", 1.0f }, { 3, "color.red", 1.0f } }, trigger),
                                   cueOf ({ { 4, "dimmer.dimmer", 1.0f }, { 4, "color.red", 1.0f } }, trigger) };
    };
    const std::initializer_list<Level> parOne { { 1, "dimmer.dimmer", 1.0f }, { 1, "color.red", 1.0f } };
    const std::vector<Watch> parOneAndTheOthers { { 1, dimmerChannel }, { 1, redChannel }, { 2, dimmerChannel },
                                                  { 3, redChannel }, { 4, 1 }, { 4, 4 } };

    const Case cases[] = {
        { "follow cues: cue 1 lights fixture 1, the later cues leave it", chase (parOne), parOneAndTheOthers },
        { "Go pressed by hand on the last cue", chase (parOne, CCue::triggerGo), parOneAndTheOthers, {}, {}, 1100 },
        { "a later cue sets fixture 1's red lower: the wrap fades it back up from there",
          [&]
          {
              auto cues = chase (parOne);
              cues.set (2, cueOf ({ { 3, "dimmer.dimmer", 1.0f }, { 1, "color.red", 0.4f } }, CCue::triggerFollow));
              return cues;
          }(),
          { { 1, dimmerChannel }, { 1, redChannel } } },
        { "cue 1 waits half a second before its fade", chase ({ { 1, "dimmer.dimmer", 1.0f, 1.0f, 0.5f } }),
          { { 1, dimmerChannel } } },
        { "a 16-bit pan in cue 1", chase ({ { wideFixture, "pos.pan", 0.7f }, { 1, "dimmer.dimmer", 1.0f } }),
          { { wideFixture, 2, true }, { 1, dimmerChannel } }, {}, {}, 0, 3, fadeStep * 257 },
        { "fixture 1's dimmer also held lower by another HTP list, started later", chase (parOne),
          { { 1, dimmerChannel } }, {},
          [this] { addList (2, listOf ({ cueOf ({ { 1, "dimmer.dimmer", 0.5f, 0.0f } }, 0) }, false))->go(); } },
        { "an effect on fixture 1's dimmer in cue 1",
          chase ({ { 1, "dimmer.dimmer", 1.0f, 1.0f, 0.0f, 1 }, { 1, "color.red", 1.0f } }),
          { { 1, dimmerChannel }, { 1, redChannel } }, [this] { addTriangleEffect ("dimmer.dimmer", false); } },
        { "a relative effect on fixture 2's pan in cue 1, over a list beneath",
          chase ({ { 2, "pos.pan", 1.0f, 1.0f, 0.0f, 1 }, { 1, "dimmer.dimmer", 1.0f } }),
          { { 2, panChannel }, { 1, dimmerChannel } },
          [this]
          {
              addTriangleEffect ("pos.pan", true);
              addList (3, listOf ({ cueOf ({ { 2, "pos.pan", 0.5f, 0.0f } }, 0) }, false, CCueList::priorityLow))->go();
          } },
        { "a list of one follow cue", { cueOf (parOne, CCue::triggerFollow) }, { { 1, dimmerChannel }, { 1, redChannel } } },
        { "a list of one cue, Go pressed again while it still fades",
          { cueOf ({ { 1, "pos.pan", 0.8f, 2.0f } }, CCue::triggerGo) }, { { 1, panChannel } }, {}, {}, 1000, 0, 4, 6000 },
    };

    juce::int64 start = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case on a clock of its own, after the one before.
        start += 100000;
        for (auto& list : engine->getCueLists())
            if (list != nullptr)
                list->off (true, false);
        renderAndDeliver (start);
        for (int id : { 1, 2, 3 })
            engine->removeCueList (id);
        engine->removeEffect (1);

        auto* list = addList (1, listOf (c.cues));
        if (c.before)
            c.before();
        list->go();
        if (c.after)
            c.after();

        std::vector<int> last;
        String firstJump;
        int restarts = 0;
        float lastProgress = 0.0f;
        for (int ms = 0; ms <= c.playMs; ms += (int) CEngine::renderPeriodMs)
        {
            if (c.goEveryMs > 0 && ms > 0 && ms % c.goEveryMs == 0)
                list->go();
            renderAndDeliver (start + ms);

            auto* first = list->getCue (0).get();
            ASSERT_NE (first, nullptr);
            const float progress = first->getProgress();
            if (lastProgress >= 1.0f && progress < 1.0f)
                ++restarts;
            lastProgress = progress;

            std::vector<int> now;
            for (const auto& w : c.watched)
                now.push_back (read (w));
            for (size_t i = 0; i < last.size() && firstJump.isEmpty(); ++i)
                if (std::abs (now[i] - last[i]) > c.largestStep)
                    firstJump << "fixture " << c.watched[i].fixture << " channel " << c.watched[i].channel << " at "
                              << ms << " ms: " << last[i] << " -> " << now[i];
            last = now;
        }
        EXPECT_EQ (String(), firstJump);
        EXPECT_GE (restarts, c.minRestarts) << "the first cue runs afresh at every wrap";
    }
}
