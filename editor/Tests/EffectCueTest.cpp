/*
 * Plays a cue whose pan values refer to an effect, over a lower-priority cue list that holds every
 * pan at 0.4, and reads the DMX pan bytes of three fixtures. The fixture loads both lists, then
 * makes the effect and its unit, starts only the list beneath and renders once. Each test then
 * starts and stops the effect list and checks the pan bytes, the unit's running or finished state,
 * or what plays once the effect is removed.
 */
#include "CCue.h"
#include "CEffect.h"
#include "CEffectUnit.h"
#include "PlaybackRig.h"

#include <gtest/gtest.h>

using juce::String;

// An effect stored in a cue, played from a cue list over a cue list beneath it.
namespace
{
class EffectCueTest : public PlaybackTest
{
protected:
    void SetUp() override
    {
        PlaybackTest::SetUp();
        // Beneath: a low-priority list holding every pan at 0.4 (102).
        beneath = addList (2, R"({"priority": 10, "cues": {"65536": {"data": {"1": {"pos.pan": {"endValue": 0.4}},
                                 "2": {"pos.pan": {"endValue": 0.4}}, "3": {"pos.pan": {"endValue": 0.4}}}}}})");
        // The effect list, read before the effect exists: the cue finds the unit when it is applied.
        const String ref = R"({"endValue": 1, "sourceSubType": "effect", "sourceID": 1, "sourceID2": 1})";
        // Every fixture's pan points at the effect through the same JSON, whose endValue of 1 is
        // what plays once the effect is gone (255 in the last test).
        effectList = addList (1, R"({"priority": 50, "cues": {"65536": {"data": {"1": {"pos.pan": )" + ref
                                     + R"(}, "2": {"pos.pan": )" + ref + R"(}, "3": {"pos.pan": )" + ref + "}}}}}");

        auto* effect = new CEffect();
        effect->setID (1);
        engine->addEffect (effect);
        unit = effect->addUnit ("pos.pan");
        unit->editSettings ([] (CEffectUnit::Settings& s)
        {
            s.targetFixtures = { 1, 2, 3 };
            // The two phases are the ends of a spread over the three target fixtures.
            s.phases = { 0.0f, 0.5f };
        });

        beneath->go();
        // Rendered once here, so the values beneath are in place at the first read.
        renderAt (0);
    }

    // Renders and delivers at the given time, then reads the pan channel of fixtures 1 to 3.
    std::vector<int> pans (juce::int64 ms)
    {
        renderAndDeliver (ms);
        return { dmx (1, panChannel), dmx (2, panChannel), dmx (3, panChannel) };
    }

    CCueList* beneath = nullptr;
    CCueList* effectList = nullptr;
    CEffectUnit::Ptr unit;
};
} // namespace

TEST_F (EffectCueTest, CueRunsTheEffectAcrossItsFixturesAndOffFallsBackBeneath)
{
    EXPECT_EQ ((std::vector<int> { 102, 102, 102 }), pans (0));

    effectList->go();
    pans (1000);
    // 8 s a cycle: at the position 0.5 the phases 0, 0.25 and 0.5 read 0.5, 0.25 and 0.
    EXPECT_EQ ((std::vector<int> { 128, 64, 0 }), pans (5000));
    EXPECT_TRUE (unit->isRunning());
    // Two seconds later the cycle has moved on by a quarter: 0.75, 0.5 and 0.25, that is 191, 128
    // and 64.
    EXPECT_EQ ((std::vector<int> { 191, 128, 64 }), pans (7000));

    effectList->off (true, false);
    // Off falls straight back to the 102 beneath, already at the next render.
    EXPECT_EQ ((std::vector<int> { 102, 102, 102 }), pans (7500));
    EXPECT_EQ ((std::vector<int> { 102, 102, 102 }), pans (9000));
}

TEST_F (EffectCueTest, AOneShotEffectRunsAgainEachTimeTheCueIsApplied)
{
    unit->editSettings ([] (CEffectUnit::Settings& s)
    {
        s.oneShot = true;
        s.phases = { 0.0f };
    });

    effectList->go();
    pans (1000);
    // With one phase every fixture is at half the cycle 4 s after the render at 1000, and at its
    // end by 10000, where a one-shot unit stops.
    EXPECT_EQ ((std::vector<int> { 128, 128, 128 }), pans (5000));
    EXPECT_EQ ((std::vector<int> { 255, 255, 255 }), pans (10000));
    EXPECT_TRUE (unit->isFinished());

    effectList->off (true, false);
    pans (10500);
    effectList->go();
    // Starting the list again clears the finished state at once, before any render.
    EXPECT_FALSE (unit->isFinished());
    pans (11000);
    // Two seconds after the render at 11000 the unit reads 0.25 (64): it ran again from the start
    // rather than staying at its end.
    EXPECT_EQ ((std::vector<int> { 64, 64, 64 }), pans (13000));
}

TEST_F (EffectCueTest, ADeletedEffectPlaysTheStoredValueWithoutAUnit)
{
    engine->removeEffect (1);
    // The test lets go of its own reference as well.
    unit = nullptr;
    effectList->go();
    EXPECT_EQ ((std::vector<int> { 255, 255, 255 }), pans (1000));
}
