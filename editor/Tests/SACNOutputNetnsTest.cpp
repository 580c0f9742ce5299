// Runs only inside a private network namespace (CTest entry tavlo_tests_private_network): the sACN output
// sends multicast, which must never leave this machine.

#include "CSACNInterface.h"
#include "EngineRig.h"
#include "SACNExpectedPacket.h"
#include "SACNTestReceiver.h"
#include "TestDeadline.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// posix_spawnp takes the environment explicitly, so the child gets the test process's own
// environment, including its PATH.
extern char** environ;

using juce::String;
using SACNExpectedPacket::Bytes;

namespace
{
class SACNOutputNetns : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Runs only where the machine has no address other than loopback, so the multicast cannot
        // reach a real network.
        if (! TestHelpers::onlyLoopbackAddressesHere())
            GTEST_SKIP() << "sends multicast: runs only inside a private network namespace";

        EngineRig::freshEngine();
        sacn = CEngine::getInstance()->getSACNInterface();
        for (int n = 1; n <= numUniverses; ++n)
        {
            // Receiver n joins the group of universe n. receiverOf takes the zero-based index, so
            // index 0 is universe 1.
            receivers.push_back (std::make_unique<SACNTestReceiver> (n));
            ASSERT_TRUE (receivers.back()->isJoined()) << "group " << n;
        }
    }

    void TearDown() override { CEngine::deleteInstance(); }

    // Indexes are zero-based, like the universe index passed to send.
    SACNTestReceiver& receiverOf (int universeIndex) { return *receivers[(size_t) universeIndex]; }

    CSACNInterface* sacn = nullptr;
    std::vector<std::unique_ptr<SACNTestReceiver>> receivers;
};
} // namespace

TEST_F (SACNOutputNetns, PacketArrivesExactlyAsLaidOut)
{
    // An address inside 127/8 that the namespace's loopback answers to, so binding to it succeeds
    // without another adapter.
    ASSERT_TRUE (sacn->bind ("127.31.0.1"));
    const auto block = SACNExpectedPacket::pattern (9);

    // The send clock is what the output records as the send time, as the check of the last send
    // time shows.
    sacn->setSendClock (777);
    ASSERT_TRUE (sacn->send (block.data(), 0));
    const auto packet = receiverOf (0).receive();

    // Universe index 0 goes out as universe number 1, with the default priority 100, sequence 0
    // and the source name naming that universe.
    EXPECT_EQ (SACNExpectedPacket::build (1, 100, 0, block, SACNExpectedPacket::firstMAC(), "TavloDMX universe 1"),
               packet.bytes);
    EXPECT_EQ (777, sacn->getLastSendTime (0));
}

TEST_F (SACNOutputNetns, EachUniverseGoesToItsOwnGroupOnly)
{
    ASSERT_TRUE (sacn->bind (""));
    const auto block = SACNExpectedPacket::pattern (1);

    for (int u = 0; u < numUniverses; ++u)
    {
        ASSERT_TRUE (sacn->send (block.data(), u));
        for (int other = 0; other < numUniverses; ++other)
        {
            // The receiver of the universe just sent gets a longer wait. Every other one gets a
            // short wait in which nothing may arrive.
            const auto packets = receiverOf (other).collect (other == u ? 100 : 20);
            if (other != u)
            {
                EXPECT_TRUE (packets.empty()) << "universe index " << u << " reached " << receiverOf (other).getGroup();
                continue;
            }
            ASSERT_EQ (1u, packets.size()) << receiverOf (u).getGroup();
            EXPECT_EQ (u + 1, packets[0].universeNumber());
            const auto name = "TavloDMX universe " + std::to_string (u + 1);
            // The source name begins at byte 44: 16 bytes of preamble and identifier, 22 of root
            // layer, then 6 of framing header. The extra byte checks the zero after the name.
            EXPECT_EQ (0, std::memcmp (packets[0].bytes.data() + 44, name.c_str(), name.size() + 1));
        }
    }
}

TEST_F (SACNOutputNetns, BoundOutputSendsFromItsAdapter)
{
    ASSERT_TRUE (sacn->bind ("127.31.0.2"));
    const auto block = SACNExpectedPacket::pattern (0);
    ASSERT_TRUE (sacn->send (block.data(), 3));
    // The packet's source address is the address the output was bound to.
    EXPECT_EQ (String ("127.31.0.2"), receiverOf (3).receive().from);
}

TEST_F (SACNOutputNetns, SequenceRunsFromZeroTo254ThenWrapsTo1PerUniverse)
{
    ASSERT_TRUE (sacn->bind ("127.31.0.3"));
    const auto block = SACNExpectedPacket::pattern (2);

    std::vector<int> sequences;
    // 256 sends to one universe cover the whole run and its first wrap. In between, a single send
    // to another universe checks that counts are kept per universe.
    for (int i = 0; i < 256; ++i)
    {
        ASSERT_TRUE (sacn->send (block.data(), 2));
        sequences.push_back (receiverOf (2).receive().sequence());

        if (i == 100)
        {
            ASSERT_TRUE (sacn->send (block.data(), 6));
            EXPECT_EQ (0, receiverOf (6).receive().sequence()) << "another universe keeps its own count";
        }
    }

    for (int i = 0; i < 255; ++i)
        ASSERT_EQ (i, sequences[(size_t) i]) << "packet " << i + 1;
    // After 254 the count goes on at 1, not 0.
    EXPECT_EQ (1, sequences[255]) << "the 256th packet";
}

TEST_F (SACNOutputNetns, PriorityReachesTheNextPacketOfEveryUniverse)
{
    ASSERT_TRUE (sacn->bind ("127.31.0.4"));
    const auto block = SACNExpectedPacket::pattern (0);

    ASSERT_TRUE (sacn->send (block.data(), 0));
    EXPECT_EQ (100, receiverOf (0).receive().priority());

    // One priority applies to every universe, from the next packet on.
    sacn->setPriority (150);
    for (int u : { 0, 7 })
    {
        ASSERT_TRUE (sacn->send (block.data(), u));
        EXPECT_EQ (150, receiverOf (u).receive().priority()) << "universe index " << u;
    }

    // From a project's settings: 300 is clamped to the top of the standard's range.
    auto* section = new juce::DynamicObject();
    section->setProperty ("enabled", false);
    section->setProperty ("priority", 300);
    section->setProperty ("address", "127.31.0.4");
    auto* settings = new juce::DynamicObject();
    settings->setProperty ("sACN", juce::var (section));
    // The section is read even though it is disabled. Sending directly still works, which is how
    // the clamped priority is observed.
    ASSERT_TRUE (sacn->fromJSON (juce::var (settings)));
    ASSERT_TRUE (sacn->send (block.data(), 5));
    EXPECT_EQ (200, receiverOf (5).receive().priority());
}

TEST_F (SACNOutputNetns, RenderLoopSendsChangesAndAKeepAliveEverySecond)
{
    auto* engine = CEngine::getInstance();
    // Universe 2 at address 10, so receiver index 1 and channel 10.
    EngineRig::addFixture (1, EngineRig::addProfile (1), 2, 10);
    EngineRig::setDimmer (1, 200);

    ASSERT_TRUE (sacn->bind ("127.31.0.5"));
    sacn->setEnabled (true);

    // Connected and enabled: the patched universe goes out at once.
    engine->tick (10000);
    auto packets = receiverOf (1).collect();
    ASSERT_EQ (1u, packets.size());
    EXPECT_EQ (200, packets[0].channel (10));
    EXPECT_TRUE (receiverOf (0).collect (20).empty()) << "unpatched universes stay silent";

    engine->tick (10500);
    EXPECT_TRUE (receiverOf (1).collect (50).empty()) << "unchanged and sent half a second ago";

    engine->tick (11000);
    packets = receiverOf (1).collect();
    ASSERT_EQ (1u, packets.size()) << "keep-alive after a second";
    // The keep-alive is the universe's second packet, so its sequence is 1.
    EXPECT_EQ (1, packets[0].sequence());

    EngineRig::setDimmer (1, 50);
    engine->tick (11025);
    packets = receiverOf (1).collect();
    ASSERT_EQ (1u, packets.size()) << "a change goes out at once";
    EXPECT_EQ (50, packets[0].channel (10));
}

TEST_F (SACNOutputNetns, SendsOnAnotherThreadSurviveRebindsAndPriorityChanges)
{
    // Stands in for the render thread.
    std::atomic<bool> stop { false };
    // Sends every universe in a loop as fast as it can while the main thread rebinds the output
    // and changes the priority underneath it.
    std::thread renderThread ([&] {
        const auto block = SACNExpectedPacket::pattern (3);
        while (! stop)
            for (int u = 0; u < numUniverses; ++u)
                sacn->send (block.data(), u);
    });

    for (int i = 0; i < 200; ++i)
    {
        // Alternates between a bound address and the default route, keeps the priority between 0
        // and 200, and closes the socket every fifth round.
        sacn->bind (i % 2 == 0 ? "127.31.0.6" : "");
        sacn->setPriority ((juce::uint8) (i % 201));
        if (i % 5 == 0)
            sacn->close();
    }
    ASSERT_TRUE (sacn->bind ("127.31.0.6"));

    // The sends go on until the receiver hears one, however long the render thread waits for a core; the
    // rest are read once the sender has stopped, since a receiver never goes quiet while it sends.
    auto first = receiverOf (4).receive (TestDeadline::hangMs);
    stop = true;
    renderThread.join();
    auto packets = receiverOf (4).collect();
    if (! first.bytes.empty())
        packets.insert (packets.begin(), std::move (first));

    EXPECT_FALSE (packets.empty());
    for (const auto& packet : packets)
    {
        // 638 bytes is a 126-byte header followed by 512 channels. A packet torn by a concurrent
        // rebind would differ in size.
        ASSERT_EQ (638u, packet.bytes.size());
        EXPECT_EQ (5, packet.universeNumber());
    }
}

namespace
{
// Runs a command and returns its exit code; -1 when it could not run.
int runCommand (std::vector<std::string> args)
{
    // args is taken by value, so data() gives writable char pointers that stay valid until the
    // spawn returns. The nullptr ends the list, as exec-style calls require.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back (a.data());
    argv.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    // The commands' output is discarded. Only the exit code matters.
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawnp looks up the command through PATH.
    const int spawned = posix_spawnp (&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy (&actions);
    if (spawned != 0)
        return -1;

    int status = 0;
    // A child killed by a signal, or a wait that fails, counts as could not run.
    if (::waitpid (pid, &status, 0) != pid || ! WIFEXITED (status))
        return -1;
    return WEXITSTATUS (status);
}

// A second network adapter inside the private namespace: a veth pair whose first end has 10.99.0.1. Gone
// again at the end, so that later tests still see a namespace of loopback only.
class SecondAdapter
{
public:
    SecondAdapter()
    {
        // && stops at the first command that fails, so made is true only if the pair exists, has
        // its address and both ends are up.
        made = runCommand ({ "ip", "link", "add", "tavlo-v0", "type", "veth", "peer", "name", "tavlo-v1" }) == 0
               && runCommand ({ "ip", "addr", "add", "10.99.0.1/24", "dev", "tavlo-v0" }) == 0
               && runCommand ({ "ip", "link", "set", "tavlo-v0", "up" }) == 0
               && runCommand ({ "ip", "link", "set", "tavlo-v1", "up" }) == 0;
    }

    // Deleting one end of a veth pair removes both, so one command restores a loopback-only
    // namespace even after a partial setup.
    ~SecondAdapter() { runCommand ({ "ip", "link", "del", "tavlo-v0" }); }

    bool isMade() const { return made; }

private:
    bool made = false;
};
} // namespace

TEST_F (SACNOutputNetns, BoundOutputSendsThroughItsAdapterUnboundThroughTheDefaultRoute)
{
    SecondAdapter adapter;
    if (! adapter.isMade())
        GTEST_SKIP() << "no second adapter can be made here";

    // This receiver joins universe 1's group on the new adapter's address, separately from the
    // loopback receiver.
    SACNTestReceiver onAdapter (1, "10.99.0.1");
    ASSERT_TRUE (onAdapter.isJoined());
    auto& onLoopback = receiverOf (0);
    const auto block = SACNExpectedPacket::pattern (0);

    ASSERT_TRUE (sacn->bind ("10.99.0.1"));
    ASSERT_TRUE (sacn->send (block.data(), 0));
    EXPECT_EQ (1u, onAdapter.collect().size()) << "bound: out of its adapter";
    // A packet sent out of the bound adapter must not also appear on loopback.
    EXPECT_TRUE (onLoopback.collect (50).empty());

    // The namespace routes multicast through loopback.
    ASSERT_TRUE (sacn->bind (""));
    ASSERT_TRUE (sacn->send (block.data(), 0));
    EXPECT_EQ (1u, onLoopback.collect().size()) << "unbound: the default route";
    // Unbound, the send follows the namespace's route through loopback and does not appear on the
    // adapter.
    EXPECT_TRUE (onAdapter.collect (50).empty());
}
