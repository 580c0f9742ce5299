/*
 * Drives the engine's tick loop end to end and checks what the Art-Net output actually puts on the
 * wire. Each test patches fixtures through EngineRig, calls CEngine::tick with a clock it
 * controls, and reads the packets back from a listener on the node address. SetUp binds the output
 * to the console address and enables it. tickAndCollect ties the packets to the tick that produced
 * them, and packetAt reads them afterwards. The tests fix which universes go out on a tick:
 * patched ones at once, then changed ones only, keep-alives one second apart, and none while
 * loading or while the output is not ready.
 */
#include "ArtNetTestListener.h"
#include "CArtNetInterface.h"
#include "EngineRig.h"
#include "TestAddresses.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using EngineRig::addFixture;
using EngineRig::addProfile;
using EngineRig::setDimmer;
using Universes = std::vector<int>;

namespace
{
// The engine with its Art-Net output enabled, bound to the test's console address and sending to the
// listener on the test's node address. The test calls tick with its own clock.
class RenderLoop : public ::testing::Test
{
protected:
    // A clock start well above zero, so no tick in these tests happens at time 0. The failed-send
    // test relies on this when it reads a last-send time of 0 as nothing sent.
    static constexpr juce::int64 t0 = 1000000;

    void SetUp() override
    {
        // Each test gets its own engine. TearDown deletes it through CEngine::deleteInstance, so
        // no patch or send state carries over to the next test.
        engine = EngineRig::freshEngine();
        artNet = engine->getArtNetInterface();
        // The address is where packets go, namely the listener. The local socket comes from bind
        // on the next lines.
        artNet->setAddress (node);
        // The listener is a member, so it is built and bound before SetUp runs. A failure to bind
        // is reported here with the address, because otherwise every later expectation would just
        // see no packets.
        ASSERT_TRUE (listener.isBound()) << node;
        ASSERT_TRUE (artNet->bind (console));
        artNet->setEnabled (true);
    }

    void TearDown() override { CEngine::deleteInstance(); }

    // Ticks at the given time and returns the universes Art-Net sent, in order.
    Universes tickAndCollect (juce::int64 nowMs)
    {
        // The test's own clock is passed in, so keep-alive spacing is checked to the millisecond.
        // A tick at t0 + 1000 is exactly one keep-alive period after t0.
        engine->tick (nowMs);
        // collect drains whatever reached the listener. Keeping the packets in lastPackets lets
        // packetAt inspect the same tick after universesOf has reduced them to indexes.
        lastPackets = listener.collect();
        // The indexes are zero-based. A fixture patched on universe 2 shows up as 1, as the
        // expected lists in the tests show.
        return ArtNetTestListener::universesOf (lastPackets);
    }

    // Packet i of the last tick; an empty one, whose fields read -1, when fewer came.
    ArtNetTestListener::Packet packetAt (size_t i) const
    {
        // The bounds check means a wrong packet count fails only its own expectation, instead of
        // also reading past the vector.
        return i < lastPackets.size() ? lastPackets[i] : ArtNetTestListener::Packet {};
    }

    CEngine* engine = nullptr;
    CArtNetInterface* artNet = nullptr;
    const juce::String console = TestAddresses::console (3);
    const juce::String node = TestAddresses::node (3);
    // node is declared before listener, so it is initialised first. The listener is built with the
    // address already in place.
    ArtNetTestListener listener { node };
    std::vector<ArtNetTestListener::Packet> lastPackets;
};

// Counts the "dmxOutput" messages it is sent. The render tests use it to tell render notifications
// apart from the engine's other change messages.
class DMXOutputCounter : public CChangeListener
{
public:
    void changeMessage (CChangeBroadcaster*, const juce::String message) override
    {
        if (message == "dmxOutput")
            ++count;
    }
    int count = 0;
};
} // namespace

// A forced render with nothing patched sends nothing, neither at once nor as a keep-alive five
// seconds later.
TEST_F (RenderLoop, NothingPatchedNothingSent)
{
    engine->markDirty();
    EXPECT_EQ (Universes {}, tickAndCollect (t0));
    EXPECT_EQ (Universes {}, tickAndCollect (t0 + 5000));
}

TEST_F (RenderLoop, PatchedUniversesGoOutAtOnceThenOnlyAsKeepAliveEverySecond)
{
    // The fixtures are on universes 2 and 5, so they are expected as indexes 1 and 4.
    const int four = addProfile (4);
    addFixture (1, four, 2, 1);
    addFixture (2, four, 5, 100);

    // The first packet of a universe carries sequence 0.
    EXPECT_EQ ((Universes { 1, 4 }), tickAndCollect (t0));
    EXPECT_EQ (0, packetAt (0).sequence());

    // With nothing changed, 25 ms and 999 ms after the first send are both inside the one-second
    // keep-alive gap, so nothing goes out.
    EXPECT_EQ (Universes {}, tickAndCollect (t0 + 25));
    EXPECT_EQ (Universes {}, tickAndCollect (t0 + 999));

    // At exactly 1000 ms the keep-alive is due. The boundary counts as elapsed.
    EXPECT_EQ ((Universes { 1, 4 }), tickAndCollect (t0 + 1000));
    EXPECT_EQ (1, packetAt (0).sequence());
    // The recorded send time is the tick's time, not the wall clock.
    EXPECT_EQ (t0 + 1000, artNet->getLastSendTime (1));

    // The keep-alive spacing is measured from the last send, not from t0. So 1999 is silent and
    // 2000 resends.
    EXPECT_EQ (Universes {}, tickAndCollect (t0 + 1999));
    EXPECT_EQ ((Universes { 1, 4 }), tickAndCollect (t0 + 2000));
}

TEST_F (RenderLoop, OnlyChangedUniversesAreSent)
{
    const int four = addProfile (4);
    addFixture (1, four, 1, 1);
    addFixture (2, four, 2, 1);
    addFixture (3, four, 3, 1);
    tickAndCollect (t0);

    // Fixture 2 sits on universe 2 at address 1. Its dimmer is channel 1 (1-based) in the packet,
    // and element 0 of universe index 1's output buffer.
    setDimmer (2, 200);
    EXPECT_EQ (Universes { 1 }, tickAndCollect (t0 + 100));
    EXPECT_EQ (200, packetAt (0).channel (1));
    EXPECT_EQ (200, engine->getUniverseOutput (1)[0]);

    // The changed universe was sent 25 ms earlier and has not changed since, so it is not sent
    // again before the keep-alive.
    EXPECT_EQ (Universes {}, tickAndCollect (t0 + 125)) << "unchanged since";

    setDimmer (1, 7);
    setDimmer (3, 9);
    // Two universes changed in the same tick go out in ascending index order.
    EXPECT_EQ ((Universes { 0, 2 }), tickAndCollect (t0 + 150));
    EXPECT_EQ (7, packetAt (0).channel (1));
    EXPECT_EQ (9, packetAt (1).channel (1));
}

TEST_F (RenderLoop, ChangeOutsideThePatchedChannelsStillSendsTheUniverse)
{
    // Fixture 2 runs past the end of universe 1: its dimmer (channel 9 of its footprint, from address
    // 508) lands on channel 4 of universe 2, where only channel 1 is patched.
    addFixture (1, addProfile (1), 2, 1);
    // The dimmer address is 508 + 9 - 1 = 516, which is channel 516 - 512 = 4 of the next
    // universe. That universe's patch covers only channel 1.
    addFixture (2, addProfile (9, 9), 1, 508);
    tickAndCollect (t0);

    setDimmer (2, 42);
    // The universe is resent because its rendered bytes changed, even though the changed channel
    // is not in its patch.
    EXPECT_EQ (Universes { 1 }, tickAndCollect (t0 + 25));
    EXPECT_EQ (42, packetAt (0).channel (4));
}

TEST_F (RenderLoop, NothingIsRenderedOrSentWhileAProjectLoads)
{
    addFixture (1, addProfile (4), 1, 1);
    tickAndCollect (t0);

    // While loading, ticks neither render nor send. The dimmer change made during the load waits
    // in the fixture.
    engine->setLoading (true);
    setDimmer (1, 99);
    EXPECT_EQ (Universes {}, tickAndCollect (t0 + 25));
    EXPECT_EQ (Universes {}, tickAndCollect (t0 + 60000)) << "not even a keep-alive";
    EXPECT_EQ (0, engine->getUniverseOutput (0)[0]);
    EXPECT_EQ (0, engine->getDMXImage()[0]) << "not rendered either";

    engine->setLoading (false);
    // The first tick after the load renders the pending change and sends it.
    EXPECT_EQ (Universes { 0 }, tickAndCollect (t0 + 60025));
    EXPECT_EQ (99, packetAt (0).channel (1)) << "rendered after the load";
}

TEST_F (RenderLoop, OutputThatBecomesReadyGetsEveryPatchedUniverseAtTheNextTick)
{
    const int four = addProfile (4);
    addFixture (1, four, 1, 1);
    addFixture (2, four, 8, 1);
    tickAndCollect (t0);

    // Disabling stops the sends, even though 1500 ms since the last send would be a keep-alive.
    artNet->setEnabled (false);
    EXPECT_EQ (Universes {}, tickAndCollect (t0 + 1500)) << "disabled";
    artNet->setEnabled (true);
    // Enabling again sends every patched universe, not only changed ones.
    EXPECT_EQ ((Universes { 0, 7 }), tickAndCollect (t0 + 1525)) << "enabled again";
    EXPECT_EQ (Universes {}, tickAndCollect (t0 + 1550));

    ASSERT_TRUE (artNet->bind (console));
    // The last send was at t0 + 1525, only 50 ms earlier. So these packets come from the rebind
    // making the output ready again, not from the keep-alive spacing.
    EXPECT_EQ ((Universes { 0, 7 }), tickAndCollect (t0 + 1575)) << "bound again, before any keep-alive";
    EXPECT_EQ (Universes {}, tickAndCollect (t0 + 1600));
}

TEST_F (RenderLoop, EnablingAnUnboundOutputSendsNothingUntilItIsBound)
{
    addFixture (1, addProfile (4), 1, 1);
    // Closing leaves the output enabled but without a socket, and a tick then sends nothing.
    artNet->close();
    EXPECT_EQ (Universes {}, tickAndCollect (t0));

    ASSERT_TRUE (artNet->bind (console));
    // The first tick after binding sends the patched universe, since nothing was sent before.
    EXPECT_EQ (Universes { 0 }, tickAndCollect (t0 + 25));
}

TEST_F (RenderLoop, FailedSendsAreOfferedAgainOnEveryTick)
{
    addFixture (1, addProfile (4), 1, 1);
    // An empty address makes the send fail. The last-send time stays at 0, so the universe is
    // still owed a send.
    artNet->setAddress ("");
    tickAndCollect (t0);
    EXPECT_EQ (0, artNet->getLastSendTime (0));

    artNet->setAddress (node);
    // Only 25 ms later and with nothing changed, the failed universe is offered again and goes out
    // once the address is valid.
    EXPECT_EQ (Universes { 0 }, tickAndCollect (t0 + 25));
    EXPECT_EQ (t0 + 25, artNet->getLastSendTime (0));
}

TEST_F (RenderLoop, UniverseThatLosesItsLastFixtureGoesOutDarkOnceThenNeverAgain)
{
    const int four = addProfile (4);
    addFixture (1, four, 1, 1);
    addFixture (2, four, 2, 1);
    tickAndCollect (t0);
    setDimmer (1, 255);
    EXPECT_EQ (Universes { 0 }, tickAndCollect (t0 + 25));

    // Removing fixture 1 leaves universe index 0 with no fixture, but it still holds the 255 sent
    // a tick before.
    engine->removeFixture (1);

    // The next tick sends that universe once with its channels at 0, the output buffer is cleared
    // too, and after that only the universe that is still patched gets keep-alives.
    EXPECT_EQ (Universes { 0 }, tickAndCollect (t0 + 50));
    EXPECT_EQ (0, packetAt (0).channel (1)) << "dark";
    EXPECT_EQ (0, engine->getUniverseOutput (0)[0]);

    EXPECT_EQ (Universes { 1 }, tickAndCollect (t0 + 1050)) << "keep-alive only for the patched universe";
}

TEST_F (RenderLoop, UnchangedUniverseThatLosesItsFixtureIsStillSentOnce)
{
    addFixture (1, addProfile (4), 3, 1);
    tickAndCollect (t0);

    // Moving the fixture from universe 3 to universe 4 takes effect only after updatePatch
    // rebuilds the patch.
    engine->getFixture (1)->setPatch (4, 1);
    engine->updatePatch();

    // Index 2 goes out once as it lost its fixture, and index 3 goes out as newly patched. Neither
    // is resent on the following tick.
    EXPECT_EQ ((Universes { 2, 3 }), tickAndCollect (t0 + 25)) << "3 once more, 4 newly patched";
    EXPECT_EQ (Universes {}, tickAndCollect (t0 + 50));
}

TEST_F (RenderLoop, EveryRenderPostsDMXOutputAndIdleTicksDoNot)
{
    DMXOutputCounter counter;
    // Output listeners receive "dmxOutput". The plain listener added below must never count one.
    engine->addOutputListener (&counter);
    // A listener to the engine's other words is not woken by the output.
    DMXOutputCounter other;
    engine->addListener (&other);

    engine->markDirty();
    engine->tick (t0);
    // The message arrives through the message loop, so the test pumps messages until the counter
    // reaches the expected value.
    EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return counter.count == 1; }));

    // Without markDirty this tick has nothing to render, so the counter must still read 1 after
    // pumping.
    engine->tick (t0 + 25);
    TestHelpers::pumpMessages (100);
    EXPECT_EQ (1, counter.count);

    engine->markDirty();
    engine->tick (t0 + 50);
    EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return counter.count == 2; }));
    EXPECT_EQ (0, other.count);

    // Both counters are locals that are destroyed at the end of the test body, before TearDown
    // deletes the engine. They are removed here so the engine holds no pointers to them.
    engine->removeListener (&other);
    engine->removeOutputListener (&counter);
}

TEST_F (RenderLoop, TicksOnAnotherThreadSurviveRebindsAndPatchEdits)
{
    const int four = addProfile (4);
    // One fixture per universe, each at address 1, so every universe index is patched.
    for (int universe = 1; universe <= numUniverses; ++universe)
        addFixture (universe, four, universe, 1);

    // Stands in for the timer thread; every tick is a keep-alive for every universe.
    std::atomic<bool> stop { false };
    std::atomic<juce::int64> lastTick { t0 };
    std::thread renderThread ([&] {
        // Each tick moves on by a whole keep-alive period, so every tick sends all patched
        // universes while the main thread rebinds and edits.
        for (juce::int64 now = t0; ! stop; now += CEngine::keepAliveMs)
        {
            engine->tick (now);
            lastTick = now;
        }
    });

    // On every third round the address is empty, so sends fail. Every fifth round the socket is
    // closed. Each round moves one fixture to an address between 1 and 100 in its own universe.
    for (int i = 0; i < 200; ++i)
    {
        artNet->bind (console);
        artNet->setAddress (i % 3 == 0 ? "" : node);
        engine->removeFixture (i % numUniverses + 1);
        addFixture (i % numUniverses + 1, four, i % numUniverses + 1, 1 + i % 100);
        if (i % 5 == 0)
            artNet->close();
    }

    stop = true;
    renderThread.join();

    // Whatever the race let through is whole; whether any went out depends on the scheduling.
    for (auto& packet : listener.collect())
    {
        // 530 bytes is an 18-byte ArtDmx header followed by 512 channels. A shorter packet would
        // mean a send read a half-built buffer.
        ASSERT_EQ (530u, packet.bytes.size());
        // Eight bytes: the id text together with its terminating zero.
        EXPECT_EQ (0, std::memcmp (packet.bytes.data(), "Art-Net", 8));
        EXPECT_TRUE (juce::isPositiveAndBelow (packet.universe(), numUniverses));
    }

    // Bound again after the stress, the output sends every patched universe at the next tick.
    ASSERT_TRUE (artNet->bind (console));
    artNet->setAddress (node);
    // Ticking one period after the thread's last tick keeps time moving forward. All eight
    // universe indexes are expected because the output was bound again.
    EXPECT_EQ ((Universes { 0, 1, 2, 3, 4, 5, 6, 7 }), tickAndCollect (lastTick + CEngine::keepAliveMs));
    for (size_t i = 0; i < lastPackets.size(); ++i)
        EXPECT_EQ (530u, packetAt (i).bytes.size());
}

TEST_F (RenderLoop, FixtureValuesReachTheArtDmxPacketByteExact)
{
    juce::var profile;
    // Pan spans channels 1 and 2 as coarse and fine, and the dimmer is channel 3.
    ASSERT_TRUE (juce::JSON::parse (R"({"cookie": "tavlodmx-profile", "version": "3.0", "brand": "Acme",
        "model": "Spot", "footprint": 3, "parameters": [
        {"type": "pos.pan", "channel": "1,2"}, {"type": "dimmer.dimmer", "channel": 3}]})", profile).wasOk());
    engine->addProfile (new CProfile (profile, 1));
    // Profile 1 on universe 3 at address 101, so the packet is universe index 2 with pan at 101
    // and 102 and the dimmer at 103.
    engine->addFixture (new CFixture (1, 1, 3, 101));
    auto fixture = engine->getFixture (1);
    ASSERT_NE (nullptr, fixture.get());

    fixture->getParameterValue ("pos.pan")->addChange (new CParameterValueChange (0.5f), false);
    fixture->getParameterValue ("dimmer.dimmer")->addChange (new CParameterValueChange (1.0f), false);
    // The half master scales the dimmer, 1.0 × 255 × 0.5 = 127.5 → 128, but leaves pan at its 0.5.
    engine->setMaster (0.5f, true, nullptr);

    EXPECT_EQ (Universes { 2 }, tickAndCollect (t0));
    ASSERT_EQ (1u, lastPackets.size());
    EXPECT_EQ (127, packetAt (0).channel (101)) << "coarse: floor (0.5 x 255)";
    EXPECT_EQ (128, packetAt (0).channel (102)) << "fine: the rest, rounded half away from zero";
    EXPECT_EQ (128, packetAt (0).channel (103)) << "dimmer at full under a half master";
    // The channels just outside the three-channel footprint stay at 0.
    EXPECT_EQ (0, packetAt (0).channel (100));
    EXPECT_EQ (0, packetAt (0).channel (104));
}

TEST_F (RenderLoop, DeletingTheEngineWhileItsTimerRendersAndSendsStopsTheTicksFirst)
{
    const int four = addProfile (4);
    for (int universe = 1; universe <= numUniverses; ++universe)
        addFixture (universe, four, universe, 1);

    // A fade of an hour keeps every tick rendering, besides the sends.
    auto value = engine->getFixture (1)->getParameterValue ("dimmer.dimmer");
    ASSERT_NE (nullptr, value.get());
    auto* fade = new CParameterValueChange (1.0f);
    // A fade-in of 3600 seconds keeps the value changing on every tick, so the timer thread
    // renders as well as sending keep-alives until the engine is deleted.
    fade->setFadeInTime (3600.0f);
    value->addChange (fade, false);

    // From here on, ticks come from the engine's timer at the render period, not from the test
    // thread.
    engine->startTimer (CEngine::renderPeriodMs);
    // Waits up to 5000 for the first packet, which proves the timer is rendering and sending
    // before the deletion starts.
    ASSERT_FALSE (listener.receive (5000).bytes.empty()) << "the timer renders and sends";

    // The engine is deleted while its timer is running. Both pointers are cleared because they now
    // point into freed objects.
    CEngine::deleteInstance();
    engine = nullptr;
    artNet = nullptr;

    // Every packet that arrived before or during the deletion must still be whole.
    for (auto& packet : listener.collect())
        EXPECT_EQ (530u, packet.bytes.size());

    // The output closed its socket on the way: the port is free for a socket that does not share it.
    juce::DatagramSocket probe;
    // A plain socket with no port sharing binds to the Art-Net port on the console address only if
    // the output has released it.
    EXPECT_TRUE (probe.bindToPort (CArtNetInterface::port, console));
}
