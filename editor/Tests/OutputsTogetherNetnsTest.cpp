// Runs only inside a private network namespace (CTest entry tavlo_tests_private_network): sACN sends
// multicast, which must never leave this machine.

#include "ArtNetTestListener.h"
#include "CArtNetInterface.h"
#include "CSACNInterface.h"
#include "CSerialDMXInterface.h"
#include "EngineRig.h"
#include "SACNTestReceiver.h"
#include "SocatPtyPair.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

namespace
{
// Art-Net, sACN and serial output enabled together on one engine: a failing output never holds back the
// others.
class OutputsTogetherNetns : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skips every test unless only loopback addresses exist, so the sACN multicast has no real
        // network to reach.
        if (! TestHelpers::onlyLoopbackAddressesHere())
            GTEST_SKIP() << "sends multicast: runs only inside a private network namespace";

        engine = EngineRig::freshEngine();
        EngineRig::addFixture (1, EngineRig::addProfile (1), 1, 1);

        // The receivers and the pty are checked before any output is enabled. A missing value
        // later then points at an output, not at the test side.
        ASSERT_TRUE (artNetListener.isBound());
        ASSERT_TRUE (sacnReceiver.isJoined());
        ASSERT_TRUE (pty.start());

        // Through a project's settings, which leave the user's default destination alone.
        auto* artNet = engine->getArtNetInterface();
        auto* settings = new juce::DynamicObject();
        auto* section = new juce::DynamicObject();
        section->setProperty ("enabled", true);
        section->setProperty ("adapter", "127.33.0.1");
        section->setProperty ("address", "127.33.0.2");
        settings->setProperty ("artnet", juce::var (section));
        artNet->fromJSON (juce::var (settings));
        ASSERT_TRUE (artNet->isConnected());

        sacn = engine->getSACNInterface();
        sacn->setEnabled (true);
        // sACN binds to the same loopback adapter address as Art-Net.
        ASSERT_TRUE (sacn->bind ("127.33.0.1"));

        serial = engine->getSerialInterface();
        // Serial is only enabled here. Each test opens it itself or fails to, which is what the
        // tests vary.
        serial->setEnabled (true);
    }

    void TearDown() override { CEngine::deleteInstance(); }

    // The channel-1 values that reached Art-Net and sACN since the last call; -1 when nothing came.
    std::pair<int, int> networkValues()
    {
        int artNetValue = -1;
        // Later packets overwrite earlier ones, so the value returned is the last one received.
        for (const auto& packet : artNetListener.collect())
            if (packet.bytes.size() == 530)
                artNetValue = packet.channel (1);

        int sacnValue = -1;
        for (const auto& packet : sacnReceiver.collect())
            sacnValue = packet.channel (1);
        return { artNetValue, sacnValue };
    }

    CEngine* engine = nullptr;
    CSACNInterface* sacn = nullptr;
    CSerialDMXInterface* serial = nullptr;
    ArtNetTestListener artNetListener { "127.33.0.2" };
    SACNTestReceiver sacnReceiver { 1 };
    SocatPtyPair pty;
};
} // namespace

TEST_F (OutputsTogetherNetns, AllThreeCarryTheSameUniverse)
{
    ASSERT_TRUE (serial->open (pty.getConsolePath()));
    EngineRig::setDimmer (1, 123);
    engine->tick (1000);

    EXPECT_EQ (std::make_pair (123, 123), networkValues());
    // A 518-byte frame with channel 1 at byte 5, so five bytes come before the channel data.
    const auto frame = pty.read (518);
    ASSERT_EQ (518u, frame.size());
    EXPECT_EQ (123, frame[5]);
}

TEST_F (OutputsTogetherNetns, SerialPortThatCannotOpenLeavesTheNetworkOutputsRunning)
{
    // A path inside the pty's folder that does not exist, so open fails and leaves an error text.
    EXPECT_FALSE (serial->open (pty.getFolder().getChildFile ("ttyGone").getFullPathName()));
    EXPECT_TRUE (serial->getLastError().contains ("does not exist"));

    EngineRig::setDimmer (1, 45);
    engine->tick (1000);
    EXPECT_EQ (std::make_pair (45, 45), networkValues());
}

TEST_F (OutputsTogetherNetns, UnpluggedSerialPortLeavesTheNetworkOutputsRunning)
{
    ASSERT_TRUE (serial->open (pty.getConsolePath()));
    engine->tick (1000);
    // Drains the packets from the first tick, so the loop below compares only what its own ticks
    // send.
    networkValues();
    pty.stop();

    juce::int64 now = 1000;
    // Five ticks 25 ms apart while the serial end is gone. Each tick must still deliver the new
    // value on both network outputs.
    for (int value = 1; value <= 5; ++value)
    {
        EngineRig::setDimmer (1, (juce::uint8) value);
        engine->tick (now += 25);
        ASSERT_EQ (std::make_pair (value, value), networkValues());
    }

    // Waits through the message loop until the serial side registers the loss. One more tick then
    // shows the network outputs still run.
    EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([this] { return ! serial->isConnected(); }));
    EngineRig::setDimmer (1, 200);
    engine->tick (now += 25);
    EXPECT_EQ (std::make_pair (200, 200), networkValues());
}
