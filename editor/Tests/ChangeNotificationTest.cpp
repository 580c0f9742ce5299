/*
 * Checks that CChangeBroadcaster delivers each send later, on the message thread, to every
 * listener registered at the moment of delivery, with MessageRecorder capturing the source, the
 * word and the thread of each call. Each test gets a new broadcaster and two recorders. TearDown
 * unregisters everything and drains the queue so no message reaches a later test. The cases cover
 * send order across threads, duplicate registration, the listener skipped by the second send
 * argument, removal before delivery, null arguments, a broadcaster destroyed with messages queued,
 * and one listener shared by two broadcasters.
 */
#include "CChangeBroadcaster.h"
#include "MessageRecorder.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <thread>

using juce::String;
using juce::StringArray;
using TestHelpers::deliverPendingMessages;
using TestHelpers::pumpMessagesUntil;

namespace
{
class ChangeNotification : public ::testing::Test
{
protected:
    // Drains messages left by earlier tests, so every count starts at zero.
    void SetUp() override { deliverPendingMessages(); }

    void TearDown() override
    {
        // The pointer is null after a test that destroys the broadcaster itself.
        if (broadcaster != nullptr)
            broadcaster->removeAllListeners();
        // Runs after the unregistering, so anything still queued is dropped rather than delivered
        // into the next test.
        deliverPendingMessages();
    }

    // Held by pointer so that a test can destroy the broadcaster while messages are still queued.
    std::unique_ptr<CChangeBroadcaster> broadcaster = std::make_unique<CChangeBroadcaster>();
    MessageRecorder first, second;
};
} // namespace

TEST_F (ChangeNotification, SendIsDeliveredLaterOnTheMessageThread)
{
    broadcaster->addListener (&first);
    broadcaster->sendChangeMessage ("fixture");

    // Checked straight after the send, before any pumping, so only a direct call could have raised
    // the count.
    EXPECT_EQ (0, first.count()) << "a send must never call the listener directly";

    // The assertion fails if pumping stops before the one message has arrived.
    ASSERT_TRUE (pumpMessagesUntil ([this] { return first.count() == 1; }));
    EXPECT_EQ (broadcaster.get(), first.received[0].source);
    EXPECT_EQ (String ("fixture"), first.received[0].message);
    EXPECT_TRUE (first.received[0].onMessageThread);
}

TEST_F (ChangeNotification, SendsFromAnotherThreadArriveOnTheMessageThreadInSendOrder)
{
    broadcaster->addListener (&first);
    broadcaster->addListener (&second);

    StringArray sent;
    for (int i = 0; i < 200; ++i)
        sent.add ("word" + String (i));

    // All 200 sends finish on the other thread before any pumping, so the queue alone fixes the
    // order being checked.
    std::thread sender ([&] {
        for (const auto& word : sent)
            broadcaster->sendChangeMessage (word);
    });
    sender.join();

    ASSERT_TRUE (pumpMessagesUntil ([&] { return first.count() == 200 && second.count() == 200; }));
    EXPECT_EQ (sent, first.messages());
    EXPECT_EQ (sent, second.messages());
    for (const auto* recorder : { &first, &second })
        for (const auto& r : recorder->received)
            EXPECT_TRUE (r.onMessageThread) << r.message;
}

TEST_F (ChangeNotification, EverySendReachesEveryListenerUnmerged)
{
    broadcaster->addListener (&first);
    // The second registration of the same recorder; the expectations below show it still gets each
    // send once.
    broadcaster->addListener (&first);
    broadcaster->addListener (&second);

    broadcaster->sendChangeMessage ("master");
    broadcaster->sendChangeMessage ("master");
    // Both sends are queued before this single drain, so merging them would show up as one
    // message.
    ASSERT_TRUE (deliverPendingMessages());

    // The duplicate registration counts once; the repeated word is not merged.
    EXPECT_EQ (StringArray ("master", "master"), first.messages());
    EXPECT_EQ (StringArray ("master", "master"), second.messages());
}

TEST_F (ChangeNotification, ExceptSkipsOnlyThatListener)
{
    MessageRecorder stranger;

    // Each case gives the listeners to register, the one passed as the exception, and the counts
    // the two recorders should reach.
    struct Case
    {
        const char* name;
        std::vector<MessageRecorder*> registered;
        MessageRecorder* except;
        int firstExpected, secondExpected;
    };

    const Case cases[] = {
        { "except the only listener", { &first }, &first, 0, 0 },
        { "except null", { &first, &second }, nullptr, 1, 1 },
        { "except one of two", { &first, &second }, &second, 1, 0 },
        { "except a listener not in the set", { &first, &second }, &stranger, 1, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The cases share the fixture, so each one starts from no listeners and empty recorders.
        broadcaster->removeAllListeners();
        first.clear();
        second.clear();
        for (auto* listener : c.registered)
            broadcaster->addListener (listener);

        broadcaster->sendChangeMessage ("speed", c.except);
        ASSERT_TRUE (deliverPendingMessages());

        EXPECT_EQ (c.firstExpected, first.count());
        EXPECT_EQ (c.secondExpected, second.count());
        // The stranger is never registered, so naming it as the exception must not make it receive
        // anything.
        EXPECT_EQ (0, stranger.count());
    }
}

TEST_F (ChangeNotification, ListenerRemovedBeforeDeliveryGetsNothing)
{
    broadcaster->addListener (&first);
    broadcaster->addListener (&second);
    broadcaster->sendChangeMessage ("cuelist");
    // The removal falls between send and delivery, so registration is checked when the message is
    // delivered, not when it is sent.
    broadcaster->removeListener (&first);
    ASSERT_TRUE (deliverPendingMessages());

    EXPECT_EQ (0, first.count());
    EXPECT_EQ (StringArray ("cuelist"), second.messages());

    broadcaster->sendChangeMessage ("group");
    // Removing all listeners likewise cancels the queued "group" message, so the second recorder
    // still holds only "cuelist".
    broadcaster->removeAllListeners();
    ASSERT_TRUE (deliverPendingMessages());
    EXPECT_EQ (StringArray ("cuelist"), second.messages());
}

TEST_F (ChangeNotification, RemovingOrAddingNothingIsHarmless)
{
    MessageRecorder stranger;
    // A null add and two removals of listeners that were never added must leave later delivery
    // untouched.
    broadcaster->addListener (nullptr);
    broadcaster->removeListener (&stranger);
    broadcaster->removeListener (nullptr);
    broadcaster->addListener (&first);

    broadcaster->sendChangeMessage ("layout");
    ASSERT_TRUE (deliverPendingMessages());
    EXPECT_EQ (StringArray ("layout"), first.messages());
}

TEST_F (ChangeNotification, DestroyedBroadcasterDeliversNothingStillQueued)
{
    broadcaster->addListener (&first);
    broadcaster->addListener (&second);
    broadcaster->sendChangeMessage ("dmxOutput");
    broadcaster->sendChangeMessage ("dmxOutput");
    // Destroyed with two messages still queued; the drain below must not reach either recorder.
    broadcaster.reset();

    ASSERT_TRUE (deliverPendingMessages());
    EXPECT_EQ (0, first.count());
    EXPECT_EQ (0, second.count());
}

TEST_F (ChangeNotification, OneListenerOnTwoBroadcastersTellsThemApartBySource)
{
    CChangeBroadcaster other;
    broadcaster->addListener (&first);
    other.addListener (&first);

    broadcaster->sendChangeMessage ("fixture");
    other.sendChangeMessage ("selection");
    ASSERT_TRUE (deliverPendingMessages());

    ASSERT_EQ (2, first.count());
    // Each record is matched to its word by source, so the check does not depend on the order in
    // which the two broadcasters deliver.
    for (const auto& r : first.received)
        EXPECT_EQ (r.source == &other ? String ("selection") : String ("fixture"), r.message);
    EXPECT_NE (first.received[0].source, first.received[1].source);
    // Leaves the stack broadcaster with no listeners before it is destroyed.
    other.removeAllListeners();
}
