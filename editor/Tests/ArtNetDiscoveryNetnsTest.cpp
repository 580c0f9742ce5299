// Runs only inside a private network namespace (CTest entry tavlo_tests_private_network): discovery
// broadcasts, which must never leave this machine.

#include "CArtNetInterface.h"
#include "EngineRig.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using juce::String;
using Bytes = std::vector<juce::uint8>;

namespace
{
Bytes pollReply (juce::uint8 a, juce::uint8 b, juce::uint8 c, juce::uint8 d)
{
    Bytes reply (239, 0);
    const char id[] = "Art-Net";
    std::copy (id, id + 8, reply.begin());
    reply[8] = 0x00; // OpPollReply 0x2100, low byte first
    reply[9] = 0x21;
    reply[10] = a;
    reply[11] = b;
    reply[12] = c;
    reply[13] = d;
    reply[14] = 0x36; // port 6454, low byte first
    reply[15] = 0x19;
    return reply;
}

// A node on this machine: it hears the broadcast poll and answers with the given datagrams, each sent
// from a chosen loopback address. 127.0.0.2 is not one of the machine's own addresses (lo carries
// only 127.0.0.1), so it passes for another machine.
class FakeArtNetNode
{
public:
    struct Answer
    {
        const char* from;
        Bytes bytes;
    };

    explicit FakeArtNetNode (std::vector<Answer> answersToSend) : answers (std::move (answersToSend))
    {
        listener.setEnablePortReuse (true);
        bound = listener.bindToPort (CArtNetInterface::port, "255.255.255.255");
        thread = std::thread ([this] { run(); });
    }

    ~FakeArtNetNode() { finish(); }

    bool isBound() const { return bound; }

    // The poll the node received; waits for the node's thread first, which writes it.
    Bytes finish()
    {
        if (thread.joinable())
            thread.join();
        return receivedPoll;
    }

private:
    void run()
    {
        if (! bound || listener.waitUntilReady (true, 10000) != 1)
            return;

        juce::uint8 buffer[512];
        String pollerAddress;
        int pollerPort = 0;
        const int n = listener.read (buffer, (int) sizeof (buffer), false, pollerAddress, pollerPort);
        if (n <= 0)
            return;
        receivedPoll.assign (buffer, buffer + n);

        for (auto& answer : answers)
        {
            juce::DatagramSocket sender;
            if (sender.bindToPort (0, answer.from))
                sender.write (pollerAddress, pollerPort, answer.bytes.data(), (int) answer.bytes.size());
        }
    }

    std::vector<Answer> answers;
    Bytes receivedPoll;
    juce::DatagramSocket listener { false };
    bool bound = false;
    std::thread thread;
};

class ArtNetDiscoveryNetns : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! TestHelpers::onlyLoopbackAddressesHere())
            GTEST_SKIP() << "discovery broadcasts: runs only inside a private network namespace";

        EngineRig::freshEngine();
        artNet = CEngine::getInstance()->getArtNetInterface();
        ASSERT_TRUE (artNet->bind (""));
    }

    void TearDown() override { CEngine::deleteInstance(); }

    CArtNetInterface* artNet = nullptr;
};
} // namespace

TEST_F (ArtNetDiscoveryNetns, FirstReplyFromAnotherMachineGivesTheNodeAddress)
{
    FakeArtNetNode node ({ { "127.0.0.1", pollReply (10, 6, 6, 6) }, // from our own address: skipped
                           { "127.0.0.2", pollReply (10, 1, 2, 3) },
                           { "127.0.0.2", pollReply (10, 9, 9, 9) } });
    ASSERT_TRUE (node.isBound());

    EXPECT_EQ (String ("10.1.2.3"), artNet->discover());
    const Bytes expectedPoll { 'A', 'r', 't', '-', 'N', 'e', 't', 0, 0x00, 0x20, 0x00, 0x0e, 0, 0 };
    EXPECT_EQ (expectedPoll, node.finish());
}

TEST_F (ArtNetDiscoveryNetns, AnyOtherAnswerFromAnotherMachineEndsDiscoveryEmpty)
{
    Bytes notAReply = pollReply (10, 1, 2, 3);
    notAReply[9] = 0x50; // an ArtDmx opcode

    struct Case { const char* why; Bytes first; };
    for (auto& c : { Case { "another opcode", notAReply },
                     Case { "not Art-Net", Bytes (239, 'x') },
                     Case { "too short to be anything", Bytes { 'A', 'r', 't' } } })
    {
        FakeArtNetNode node ({ { "127.0.0.2", c.first }, { "127.0.0.2", pollReply (10, 1, 2, 3) } });
        ASSERT_TRUE (node.isBound());
        EXPECT_EQ (String(), artNet->discover()) << c.why;
    }
}

TEST_F (ArtNetDiscoveryNetns, TrafficQueuedBeforeThePollIsNotTakenForAnAnswer)
{
    juce::DatagramSocket other;
    ASSERT_TRUE (other.bindToPort (0, "127.0.0.2"));
    const Bytes dmx { 'A', 'r', 't', '-', 'N', 'e', 't', 0, 0x00, 0x50 };
    const auto staleReply = pollReply (10, 7, 7, 7);
    other.write ("127.0.0.1", CArtNetInterface::port, dmx.data(), (int) dmx.size());
    other.write ("127.0.0.1", CArtNetInterface::port, staleReply.data(), (int) staleReply.size());

    FakeArtNetNode node ({ { "127.0.0.2", pollReply (10, 1, 2, 3) } });
    ASSERT_TRUE (node.isBound());

    EXPECT_EQ (String ("10.1.2.3"), artNet->discover());
}

TEST_F (ArtNetDiscoveryNetns, SilenceEndsDiscoveryEmpty)
{
    // Only our own poll comes back, and it is skipped.
    EXPECT_EQ (String(), artNet->discover());
}

TEST_F (ArtNetDiscoveryNetns, EndlessEchoesFromOurOwnAddressDoNotKeepItWaiting)
{
    std::atomic<bool> stop { false };
    std::atomic<bool> stoppedByCap { false };
    std::thread echoes ([&] {
        juce::DatagramSocket sender;
        if (! sender.bindToPort (0, "127.0.0.1"))
            return;
        const auto reply = pollReply (10, 6, 6, 6);
        // The cap only keeps a broken discovery from hanging the run.
        for (int i = 0; i < 1200 && ! stop; ++i)
        {
            sender.write ("127.0.0.1", CArtNetInterface::port, reply.data(), (int) reply.size());
            juce::Thread::sleep (50);
        }
        stoppedByCap = ! stop;
    });

    const auto result = artNet->discover();
    stop = true;
    echoes.join();

    EXPECT_EQ (String(), result);
    EXPECT_FALSE (stoppedByCap) << "discovery waited until the echoes stopped";
}

TEST_F (ArtNetDiscoveryNetns, OwnAddressesIncludeLoopbackHere)
{
    // The tests above rely on it: 127.0.0.1 is ours, 127.0.0.2 is not.
    const auto own = juce::IPAddress::getAllAddresses (false);
    EXPECT_TRUE (own.contains (juce::IPAddress ("127.0.0.1")));
    EXPECT_FALSE (own.contains (juce::IPAddress ("127.0.0.2")));
}
