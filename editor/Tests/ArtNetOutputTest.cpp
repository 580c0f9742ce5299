/*
 * Exercises the engine's Art-Net output: the packet layout it sends, per-universe sequence
 * counters, send bookkeeping, binding, the settings section and resolution of a destination name.
 * Each test gets a fresh engine whose interface is pointed at the listener's node address. The
 * test binds it to the console address itself and calls send directly, then reads the datagrams
 * back through ArtNetTestListener. TearDown deletes the engine and clears any lookup a test
 * installed through CHostResolver::setLookup.
 */
#include "ArtNetTestListener.h"
#include "CArtNetInterface.h"
#include "CSettings.h"
#include "EngineRig.h"
#include "TestAddresses.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

using juce::String;

namespace
{
// The engine's own Art-Net output, bound to the test's console address and sending to the listener on the
// test's node address. It stays disabled, so the engine never sends through it: the tests call send
// themselves.
class ArtNetOutput : public ::testing::Test
{
protected:
    // The listener is a member, so it has already bound by the time this runs; a failed bind is
    // reported here, naming the node address. setAddress also stores the node as the user's
    // default "artnetOutput", which later tests compare against.
    void SetUp() override
    {
        EngineRig::freshEngine();
        artNet = CEngine::getInstance()->getArtNetInterface();
        artNet->setAddress (node);
        ASSERT_TRUE (listener.isBound()) << node;
    }

    void TearDown() override
    {
        CEngine::deleteInstance();
        // Also runs when an assertion ends a test before its own setLookup ({}) call, so a failing
        // lookup never carries into the next test.
        CHostResolver::setLookup ({});
    }

    // Byte i is (i * 7 + seed) & 0xff, so seed 3 gives 3, 10, 17, … and neighbouring bytes always
    // differ; a payload shifted by one byte then fails the comparison.
    static std::vector<juce::uint8> pattern (int seed)
    {
        std::vector<juce::uint8> block ((size_t) numChannelsPerUniverse);
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = (juce::uint8) ((i * 7 + (size_t) seed) & 0xff);
        return block;
    }

    const String console = TestAddresses::console (2);
    const String node = TestAddresses::node (2);
    ArtNetTestListener listener { node };
    CArtNetInterface* artNet = nullptr;
};
} // namespace

// Universe 2 is sent, so SubUni (byte 14) is 2 and Net (byte 15) is 0. The 18 header bytes plus
// 512 channels make the 530 asserted below.
TEST_F (ArtNetOutput, ArtDmxPacketIsExactly530BytesInItsFixedLayout)
{
    ASSERT_TRUE (artNet->bind (console));
    const auto block = pattern (3);

    ASSERT_TRUE (artNet->send (block.data(), 2));
    const auto packet = listener.receive();

    std::vector<juce::uint8> expected { 'A', 'r', 't', '-', 'N', 'e', 't', 0, // ID
                                        0x00, 0x50,                           // OpDmx, low byte first
                                        0x00, 0x0e,                           // protocol 14, high byte first
                                        0,                                    // sequence: first packet
                                        1,                                    // physical port
                                        2, 0,                                 // SubUni, Net
                                        0x02, 0x00 };                         // length 512, high byte first
    expected.insert (expected.end(), block.begin(), block.end());
    ASSERT_EQ (530u, expected.size());
    EXPECT_EQ (expected, packet.bytes);
}

TEST_F (ArtNetOutput, UniverseFieldCarriesTheUniverseIndex)
{
    ASSERT_TRUE (artNet->bind (console));
    const auto block = pattern (0);

    // The universe index goes unchanged into byte 14 for every universe the interface accepts; Net
    // never leaves 0.
    for (int universe = 0; universe < numUniverses; ++universe)
    {
        ASSERT_TRUE (artNet->send (block.data(), universe));
        const auto packet = listener.receive();
        ASSERT_EQ (530u, packet.bytes.size());
        EXPECT_EQ (universe, packet.universe());
        EXPECT_EQ (0, packet.bytes[15]) << "Net stays 0";
    }
}

// Packets 1 to 255 carry 0 to 254, and the 256th wraps to 1, not 0. The universe 5 packet sent
// midway starts at 0 and does not disturb universe 2's count.
TEST_F (ArtNetOutput, SequenceRunsFromZeroTo254ThenWrapsTo1PerUniverse)
{
    ASSERT_TRUE (artNet->bind (console));
    const auto block = pattern (1);

    std::vector<int> sequences;
    for (int i = 0; i < 256; ++i)
    {
        ASSERT_TRUE (artNet->send (block.data(), 2));
        sequences.push_back (listener.receive().sequence());

        if (i == 100)
        {
            // Another universe keeps its own count.
            ASSERT_TRUE (artNet->send (block.data(), 5));
            const auto other = listener.receive();
            EXPECT_EQ (5, other.universe());
            EXPECT_EQ (0, other.sequence());
        }
    }

    for (int i = 0; i < 255; ++i)
        ASSERT_EQ (i, sequences[(size_t) i]) << "packet " << i + 1;
    EXPECT_EQ (1, sequences[255]) << "the 256th packet";
}

// A second bind reopens the socket but keeps the counters: the next packet on universe 0 carries
// 1, not 0.
TEST_F (ArtNetOutput, SequenceSurvivesARebind)
{
    ASSERT_TRUE (artNet->bind (console));
    const auto block = pattern (0);
    ASSERT_TRUE (artNet->send (block.data(), 0));
    EXPECT_EQ (0, listener.receive().sequence());

    ASSERT_TRUE (artNet->bind (console));
    ASSERT_TRUE (artNet->send (block.data(), 0));
    EXPECT_EQ (1, listener.receive().sequence());
}

// The recorded time is whatever setSendClock last set, not the wall clock. Universe 3, never sent,
// reads 0.
TEST_F (ArtNetOutput, SuccessfulSendRecordsTheTickTime)
{
    ASSERT_TRUE (artNet->bind (console));
    const auto block = pattern (0);

    artNet->setSendClock (123456);
    ASSERT_TRUE (artNet->send (block.data(), 4));

    EXPECT_EQ (123456, artNet->getLastSendTime (4));
    EXPECT_EQ (0, artNet->getLastSendTime (3));
}

// The clock is set first, so a failed send that still recorded a time would show 5000 at the end
// rather than 0.
TEST_F (ArtNetOutput, SendFailsWithoutSocketOrDestinationAndRecordsNothing)
{
    const auto block = pattern (0);
    artNet->setSendClock (5000);

    EXPECT_FALSE (artNet->send (block.data(), 0)) << "never bound";

    ASSERT_TRUE (artNet->bind (console));
    artNet->close();
    EXPECT_FALSE (artNet->send (block.data(), 0)) << "closed";

    ASSERT_TRUE (artNet->bind (console));
    artNet->setAddress ("");
    EXPECT_FALSE (artNet->send (block.data(), 0)) << "no destination";

    EXPECT_FALSE (artNet->send (block.data(), 8)) << "no such universe";
    EXPECT_FALSE (artNet->send (nullptr, 0)) << "no data";

    EXPECT_EQ (0, artNet->getLastSendTime (0));
    EXPECT_TRUE (listener.collect().empty());
}

// close only drops the socket; the adapter is kept, so a later bind without arguments is not
// needed to remember it.
TEST_F (ArtNetOutput, BindConnectsAndCloseDisconnectsKeepingTheAdapter)
{
    EXPECT_FALSE (artNet->isConnected());

    EXPECT_TRUE (artNet->bind (console));
    EXPECT_TRUE (artNet->isConnected());
    EXPECT_EQ (console, artNet->getAdapter());

    artNet->close();
    EXPECT_FALSE (artNet->isConnected());
    EXPECT_EQ (console, artNet->getAdapter());
}

// Starts connected, so each case shows that a failed bind also drops the previous connection,
// while getAdapter still reports the console address.
TEST_F (ArtNetOutput, BindToAnAddressThatIsNotOursFails)
{
    ASSERT_TRUE (artNet->bind (console));

    struct Case { const char* adapter; const char* why; };
    for (auto c : { Case { "192.0.2.1", "not one of this machine's addresses" },
                    Case { "not-an-address", "not an address at all" },
                    Case { "255.255.255", "incomplete" } })
    {
        EXPECT_FALSE (artNet->bind (c.adapter)) << c.why;
        EXPECT_FALSE (artNet->isConnected()) << c.why;
        EXPECT_EQ (console, artNet->getAdapter()) << "a failed bind keeps the last adapter";
    }
}

// The request is a take-once flag: bind sets it and the first takeRefreshRequest clears it.
TEST_F (ArtNetOutput, BindingRequestsOneFullRefresh)
{
    EXPECT_FALSE (artNet->takeRefreshRequest());

    ASSERT_TRUE (artNet->bind (console));
    EXPECT_TRUE (artNet->takeRefreshRequest());
    EXPECT_FALSE (artNet->takeRefreshRequest()) << "only once";
}

// The second freshEngine builds a new interface, which takes its destination from the stored
// setting rather than from the previous engine.
TEST_F (ArtNetOutput, DestinationIsStoredAsTheUsersDefaultForNewEngines)
{
    artNet->setAddress (TestAddresses::address (2, 9));
    EXPECT_EQ (TestAddresses::address (2, 9), CSettings::getInstance()->getValue ("artnetOutput"));

    EngineRig::freshEngine();
    EXPECT_EQ (TestAddresses::address (2, 9), CEngine::getInstance()->getArtNetInterface()->getAddress());
}

TEST_F (ArtNetOutput, SettingsSectionReadsBindsAndWritesBack)
{
    artNet->setAddress (node);
    auto* section = new juce::DynamicObject();
    section->setProperty ("enabled", true);
    // The test's own adapter rather than all local addresses: a socket on every address would share port
    // 6454 with the tests running beside this one.
    section->setProperty ("adapter", console);
    section->setProperty ("address", "2.0.0.10");
    auto* settings = new juce::DynamicObject();
    settings->setProperty ("artnet", juce::var (section));

    EXPECT_TRUE (artNet->fromJSON (juce::var (settings)));

    EXPECT_TRUE (artNet->isEnabled());
    EXPECT_TRUE (artNet->isConnected());
    EXPECT_EQ (console, artNet->getAdapter());
    EXPECT_EQ (String ("2.0.0.10"), artNet->getAddress());
    EXPECT_EQ (node, CSettings::getInstance()->getValue ("artnetOutput"))
        << "a project does not change the user's default";

    // Nothing reaches 2.0.0.10: the engine's timer is stopped and no tick runs here.
    juce::DynamicObject::Ptr written (new juce::DynamicObject());
    artNet->toJSON (written.get());
    const auto out = written->getProperty ("artnet");
    ASSERT_TRUE (out.isObject());
    const auto& properties = out.getDynamicObject()->getProperties();
    // The names are checked by position, so toJSON must keep writing enabled, adapter and address
    // in that order.
    ASSERT_EQ (3, properties.size());
    EXPECT_EQ (String ("enabled"), properties.getName (0).toString());
    EXPECT_EQ (String ("adapter"), properties.getName (1).toString());
    EXPECT_EQ (String ("address"), properties.getName (2).toString());
    EXPECT_TRUE ((bool) out["enabled"]);
    EXPECT_EQ (console, out["adapter"].toString());
    EXPECT_EQ (String ("2.0.0.10"), out["address"].toString());
}

// An empty var and a settings object without "artnet" must both be accepted (true) and leave
// binding, adapter, destination and the enabled flag as they were.
TEST_F (ArtNetOutput, SettingsWithoutArtNetSectionChangeNothing)
{
    ASSERT_TRUE (artNet->bind (console));
    artNet->setEnabled (true);

    auto* settings = new juce::DynamicObject();
    settings->setProperty ("sacn", juce::var (new juce::DynamicObject()));

    for (auto value : { juce::var(), juce::var (settings) })
    {
        EXPECT_TRUE (artNet->fromJSON (value));
        EXPECT_TRUE (artNet->isEnabled());
        EXPECT_TRUE (artNet->isConnected());
        EXPECT_EQ (console, artNet->getAdapter());
        EXPECT_EQ (node, artNet->getAddress());
    }
    // Disables the interface again, as the fixture keeps it in every other test.
    artNet->setEnabled (false);
}

// discover on an interface that was never bound returns an empty string rather than waiting.
TEST_F (ArtNetOutput, DiscoveryWithoutSocketFindsNothing)
{
    EXPECT_EQ (String(), artNet->discover());
}

// A console started before its network is up: the name does not resolve at first and reaches its node
// once it does. The lookup runs on the resolver's thread, never on the caller's.
TEST_F (ArtNetOutput, DestinationNameIsResolvedOffTheCallingThreadAndRetried)
{
    // Shared because the resolver keeps a copy of the lookup, and the mutex guards fields written
    // on the resolver's thread and read here.
    struct Lookups
    {
        std::mutex lock;
        int calls = 0;
        std::thread::id thread;
    };
    auto lookups = std::make_shared<Lookups>();
    juce::uint32 nodeAddress = 0;
    ASSERT_TRUE (CHostResolver::parseIPv4 (node, nodeAddress));

    // The counter only advances for "node.test": its first call leaves calls at 1 and fails, the
    // second reaches 2 and returns the node's address in host order.
    CHostResolver::setLookup ([lookups, nodeAddress] (const String& name, juce::uint32& hostOrder) {
        const std::lock_guard<std::mutex> guard (lookups->lock);
        lookups->thread = std::this_thread::get_id();
        if (name != "node.test" || ++lookups->calls < 2)
            return false; // the first try fails, as before the network is up
        hostOrder = nodeAddress;
        return true;
    });

    ASSERT_TRUE (artNet->bind (console));
    artNet->setAddress ("node.test");
    EXPECT_EQ (String ("node.test"), artNet->getAddress());

    const auto block = pattern (4);
    // Polls send for up to 10 s, because the name resolves asynchronously and send fails until it
    // has.
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;
    bool sent = false;
    while (! sent && juce::Time::getMillisecondCounter() < deadline)
    {
        sent = artNet->send (block.data(), 1);
        if (! sent)
            juce::Thread::sleep (10);
    }
    ASSERT_TRUE (sent) << "the name resolved on a later try";
    EXPECT_EQ (1, listener.receive().universe());

    const std::lock_guard<std::mutex> guard (lookups->lock);
    // Exactly two lookups: once the name has resolved, later sends reuse the address without
    // calling the lookup again.
    EXPECT_EQ (2, lookups->calls) << "no more lookups once resolved";
    EXPECT_NE (std::this_thread::get_id(), lookups->thread);
    CHostResolver::setLookup ({});
}

TEST_F (ArtNetOutput, ANewNameDropsTheOldAddressAtOnce)
{
    // Every lookup fails, so a name can never replace the dotted node address already in use.
    CHostResolver::setLookup ([] (const String&, juce::uint32&) { return false; });
    ASSERT_TRUE (artNet->bind (console));
    const auto block = pattern (0);
    ASSERT_TRUE (artNet->send (block.data(), 0));
    listener.receive();

    // Setting an unresolvable name clears the resolved destination at once instead of sending to
    // the old node until the lookup finishes.
    artNet->setAddress ("unknown.test");
    EXPECT_FALSE (artNet->send (block.data(), 0)) << "nothing goes to the old destination";
    EXPECT_TRUE (listener.collect().empty());

    artNet->setAddress (node);
    EXPECT_TRUE (artNet->send (block.data(), 0)) << "a dotted address needs no lookup";
    CHostResolver::setLookup ({});
}
