/*
 * Checks that the engine's "dmxOutput" notifier stops once renders stop, and starts again when the
 * engine is marked dirty. The mark can come from the message thread, from another thread, or from
 * a fade that is rendered on a worker thread. Each test gets a fresh engine with an OutputCounter
 * registered in SetUp, and the counter is unregistered before the engine is deleted in TearDown.
 * sleeps() pumps messages until the notifier reports that it is no longer running, and fails if
 * that never happens.
 */
#include "EngineRig.h"
#include "TestDeadline.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// The 25 ms timer that posts "dmxOutput" sleeps while nothing renders, and wakes with the next render.

namespace
{
constexpr juce::int64 t0 = 1700000000000;

class OutputCounter : public CChangeListener
{
public:
    // Counts only "dmxOutput" messages. The count is atomic because the fade test reads it from
    // its render thread while listener calls raise it.
    void changeMessage (CChangeBroadcaster*, const juce::String message) override
    {
        if (message == "dmxOutput")
            ++count;
    }
    std::atomic<int> count { 0 };
};

class OutputNotifier : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine = EngineRig::freshEngine();
        engine->addOutputListener (&counter);
    }

    void TearDown() override
    {
        // Unregistered before the engine is deleted, so the engine is left holding no pointer to
        // this fixture's counter.
        engine->removeOutputListener (&counter);
        CEngine::deleteInstance();
    }

    bool sleeps() { return TestHelpers::pumpMessagesUntil ([this] { return ! engine->isOutputNotifierRunning(); }); }

    CEngine* engine = nullptr;
    OutputCounter counter;
};
} // namespace

TEST_F (OutputNotifier, SleepsWhenIdleAndWakesForTheNextRender)
{
    engine->tick (t0);
    // A single tick at t0 renders once, so exactly one message is expected before the notifier
    // goes idle.
    EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([this] { return counter.count == 1; }));
    EXPECT_TRUE (sleeps());

    // Idle ticks leave it asleep.
    engine->tick (t0 + 25);
    // A fixed pump rather than a wait for a condition, because the check here is that nothing
    // happens: the count must still be 1 afterwards.
    TestHelpers::pumpMessages (100);
    EXPECT_FALSE (engine->isOutputNotifierRunning());
    EXPECT_EQ (1, counter.count.load());

    engine->markDirty();
    // The mark alone restarts the notifier, before any tick has rendered.
    EXPECT_TRUE (engine->isOutputNotifierRunning());
    engine->tick (t0 + 50);
    EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([this] { return counter.count == 2; }));
    EXPECT_TRUE (sleeps());
}

TEST_F (OutputNotifier, AMarkFromAnotherThreadWakesIt)
{
    engine->tick (t0);
    ASSERT_TRUE (sleeps());

    // The mark is made on a thread other than the message thread. join() makes sure it has
    // returned before the running flag is read.
    std::thread script ([this] { engine->markDirty(); });
    script.join();
    EXPECT_TRUE (engine->isOutputNotifierRunning());
    engine->tick (t0 + 25);
    EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([this] { return counter.count >= 1; }));
}

TEST_F (OutputNotifier, StaysAwakeWhileAFadeRendersOnAnotherThread)
{
    const int profile = EngineRig::addProfile (1);
    EngineRig::addFixture (1, profile, 1, 1);
    engine->tick (t0);
    ASSERT_TRUE (sleeps());

    // A 0.5 s fade to full on fixture 1's dimmer. At one tick every 25 ms that is 0.5 / 0.025 = 20
    // renders.
    auto* dimmer = engine->getFixture (1)->getParameterValue ("dimmer.dimmer").get();
    auto* change = new CParameterValueChange (1.0f);
    change->setFadeInTime (0.5f);
    dimmer->addChange (change, false);

    // The fade renders 20 ticks; nothing but the render itself marks the engine meanwhile. While it fades,
    // the next tick waits until the last one's render was posted, however slowly the threads get a core.
    std::atomic<bool> done { false };
    std::thread render ([this, &done, dimmer]
    {
        for (int i = 1; i <= 30; ++i)
        {
            // fading is sampled before the tick, so the wait for a posted message applies only to
            // ticks that render part of the fade. Once the dimmer is full, the loop just paces at
            // 25 ms.
            const bool fading = dimmer->getValue() < 1.0f;
            const int posted = counter.count.load();
            engine->tick (t0 + 25 * i);
            const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) TestDeadline::hangMs;
            // The wait is bounded by TestDeadline::hangMs, so a message that never arrives ends in
            // failed expectations instead of a hung test.
            while (fading && counter.count.load() == posted && juce::Time::getMillisecondCounter() < deadline)
                juce::Thread::sleep (1);
            juce::Thread::sleep (25);
        }
        done.store (true);
    });

    bool stayedAwake = true;
    int lastCount = 0;
    // The message thread pumps in short slices so that the notifier's messages get delivered.
    // While the dimmer is below full, it requires the notifier to be running every time it checks.
    while (! done.load())
    {
        TestHelpers::pumpMessages (5);
        if (dimmer->getValue() < 1.0f)
            stayedAwake = stayedAwake && engine->isOutputNotifierRunning();
        lastCount = counter.count;
    }
    render.join();

    EXPECT_TRUE (stayedAwake);
    // At least 10, not 20: the check allows fewer messages than the fade has renders.
    EXPECT_GE (lastCount, 10);
    // Fixture 1 sits at channel 1 of universe 1, which is index 0 of the image; a full dimmer
    // shows there as 255.
    EXPECT_EQ (255, engine->getDMXImage()[0]);
    EXPECT_TRUE (sleeps());
}
