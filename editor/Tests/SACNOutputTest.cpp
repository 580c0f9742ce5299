// The sACN output without multicast: packet layout, binding and the settings section. Sending through the
// network is tested in SACNOutputNetnsTest.cpp.

#include "CSACNInterface.h"
#include "CSACNPacket.h"
#include "EngineRig.h"
#include "SACNExpectedPacket.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using juce::String;
using SACNExpectedPacket::Bytes;

namespace
{
// Copies the packet's whole fixed-size buffer, CSACNPacket::size bytes from getData(), into a
// vector so that it compares in one piece against SACNExpectedPacket::build, and a mismatch prints
// as two byte lists.
Bytes bytesOf (const CSACNPacket& packet)
{
    return Bytes (packet.getData(), packet.getData() + CSACNPacket::size);
}

// Puts the given section under the "sACN" key, the shape fromJSON reads. The section can be any
// var, which lets a test pass a string or a number in place of an object.
juce::var settingsWith (const juce::var& section)
{
    auto* settings = new juce::DynamicObject();
    settings->setProperty ("sACN", section);
    return juce::var (settings);
}

// Keys go in as enabled, priority, address. Each value is a var, so a test can pass text, NaN or
// void where a number belongs.
juce::var section (const juce::var& enabled, const juce::var& priority, const juce::var& address)
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("enabled", enabled);
    object->setProperty ("priority", priority);
    object->setProperty ("address", address);
    return juce::var (object);
}

// Each test gets a fresh engine and its sACN interface. TearDown deletes the engine singleton, so
// sacn must not be used after it.
class SACNOutput : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EngineRig::freshEngine();
        sacn = CEngine::getInstance()->getSACNInterface();
    }

    void TearDown() override { CEngine::deleteInstance(); }

    CSACNInterface* sacn = nullptr;
};
} // namespace

TEST (SACNPacket, FreshPacketHoldsEveryFixedField)
{
    const Bytes mac { 0x02, 0x11, 0x22, 0x33, 0x44, 0x55 };
    CSACNPacket packet (juce::MACAddress (mac.data()));

    // Before the first send: name "TavloDMX", universe 0, sequence 0, priority 100, channels zero.
    EXPECT_EQ (SACNExpectedPacket::build (0, 100, 0, Bytes (512, 0), mac, "TavloDMX"), bytesOf (packet));
}

TEST (SACNPacket, PreparedPacketIsExactly638BytesInItsLayout)
{
    const Bytes mac { 0x02, 0x11, 0x22, 0x33, 0x44, 0x55 };
    CSACNPacket packet (juce::MACAddress (mac.data()));
    const auto channels = SACNExpectedPacket::pattern (5);

    struct Case { int universeNumber; int priority; int sequence; const char* name; };
    // The same packet object is reused for every case, so each prepare must rewrite every field
    // that changes, not only those that differ from the fresh packet. The cases cover priorities 0
    // and 255 and sequences 0 and 254. The expected name is "TavloDMX universe N", where N is the
    // universe number given to prepare.
    for (auto c : { Case { 1, 100, 0, "TavloDMX universe 1" },
                    Case { 8, 150, 254, "TavloDMX universe 8" },
                    Case { 3, 0, 1, "TavloDMX universe 3" },
                    Case { 2, 255, 17, "TavloDMX universe 2" } })
    {
        packet.prepare (c.universeNumber, (juce::uint8) c.priority, (juce::uint8) c.sequence, channels.data());
        const auto expected = SACNExpectedPacket::build (c.universeNumber, c.priority, c.sequence, channels, mac, c.name);
        // Checks the reference builder itself. If it does not give 638 bytes, the loop stops
        // before any comparison against a wrongly sized reference.
        ASSERT_EQ (638u, expected.size());
        EXPECT_EQ (expected, bytesOf (packet)) << c.name;
    }
}

TEST (SACNPacket, MachineWithoutMACAddressSendsAZeroCID)
{
    CSACNPacket packet { juce::MACAddress() };
    const auto bytes = bytesOf (packet);
    // With an empty MAC address, the sixteen bytes at offsets 22 to 37 must all be zero.
    EXPECT_EQ (Bytes (16, 0), Bytes (bytes.begin() + 22, bytes.begin() + 38));
}

TEST_F (SACNOutput, StartsDisabledUnboundWithKeepAliveAndPriority100)
{
    EXPECT_FALSE (sacn->isEnabled());
    EXPECT_FALSE (sacn->isConnected());
    EXPECT_TRUE (sacn->wantsKeepAlive());
    EXPECT_EQ (100, sacn->getPriority());
    EXPECT_EQ (String(), sacn->getAdapter());
}

TEST_F (SACNOutput, GroupOfEachUniverse)
{
    for (int u = 0; u < numUniverses; ++u)
        EXPECT_EQ ("239.255.0." + String (u + 1), CSACNInterface::getGroupAddress (u));
}

TEST_F (SACNOutput, SendWithoutSocketOrUniverseFailsAndRecordsNothing)
{
    const auto block = SACNExpectedPacket::pattern (0);
    // A nonzero clock makes any recorded send show as 5000 rather than 0. The all-zero check at
    // the end therefore proves that none of the failed sends recorded a time.
    sacn->setSendClock (5000);

    EXPECT_FALSE (sacn->send (block.data(), 0)) << "never bound";

    ASSERT_TRUE (sacn->bind ("127.30.0.1"));
    sacn->close();
    EXPECT_FALSE (sacn->send (block.data(), 0)) << "closed";

    ASSERT_TRUE (sacn->bind ("127.30.0.1"));
    // Index 8 and index -1 both fall outside the universes, so the send fails even with a bound
    // socket.
    EXPECT_FALSE (sacn->send (block.data(), 8)) << "no such universe";
    EXPECT_FALSE (sacn->send (block.data(), -1)) << "no such universe";
    EXPECT_FALSE (sacn->send (nullptr, 0)) << "no data";

    for (int u = 0; u < numUniverses; ++u)
        EXPECT_EQ (0, sacn->getLastSendTime (u));
}

TEST_F (SACNOutput, BindConnectsRequestsARefreshAndCloseKeepsTheAdapter)
{
    EXPECT_TRUE (sacn->bind ("127.30.0.2"));
    EXPECT_TRUE (sacn->isConnected());
    EXPECT_TRUE (sacn->takeRefreshRequest());
    EXPECT_EQ (String ("127.30.0.2"), sacn->getAdapter());
    EXPECT_EQ (String(), sacn->getLastError());

    sacn->close();
    EXPECT_FALSE (sacn->isConnected());
    EXPECT_EQ (String ("127.30.0.2"), sacn->getAdapter());
}

TEST_F (SACNOutput, BindToAnAddressThatIsNotOursFailsWithAReason)
{
    ASSERT_TRUE (sacn->bind ("127.30.0.3"));

    struct Case { const char* adapter; const char* reason; };
    // An address that parses but is not local is named without quotes. Malformed text, including
    // the three-part "255.255.255", is quoted and reported as not IPv4.
    for (auto c : { Case { "192.0.2.1", "192.0.2.1 is not an address of this machine" },
                    Case { "not-an-address", "\"not-an-address\" is not an IPv4 address" },
                    Case { "255.255.255", "\"255.255.255\" is not an IPv4 address" } })
    {
        EXPECT_FALSE (sacn->bind (c.adapter)) << c.adapter;
        EXPECT_FALSE (sacn->isConnected()) << c.adapter;
        EXPECT_EQ (String (c.reason), sacn->getLastError());
        // A failed bind leaves the adapter at the last good address while isConnected turns false.
        EXPECT_EQ (String ("127.30.0.3"), sacn->getAdapter()) << "a failed bind keeps the last adapter";
    }

    EXPECT_TRUE (sacn->bind ("127.30.0.3"));
    EXPECT_EQ (String(), sacn->getLastError()) << "a good bind clears the reason";
}

TEST_F (SACNOutput, SettingsSectionReadsBindsAndWritesBackInOrder)
{
    EXPECT_TRUE (sacn->fromJSON (settingsWith (section (true, 150, "127.30.0.4"))));

    EXPECT_TRUE (sacn->isEnabled());
    EXPECT_TRUE (sacn->isConnected());
    EXPECT_EQ (150, sacn->getPriority());
    EXPECT_EQ (String ("127.30.0.4"), sacn->getAdapter());
    sacn->setEnabled (false); // the engine's timer is stopped; nothing is sent here either way

    juce::DynamicObject::Ptr written (new juce::DynamicObject());
    sacn->toJSON (written.get());
    const auto out = written->getProperty ("sACN");
    ASSERT_TRUE (out.isObject());
    const auto& properties = out.getDynamicObject()->getProperties();
    // Both the key order and the types are checked: the priority must be written as an int, not a
    // double.
    ASSERT_EQ (3, properties.size());
    EXPECT_EQ (String ("enabled"), properties.getName (0).toString());
    EXPECT_EQ (String ("priority"), properties.getName (1).toString());
    EXPECT_EQ (String ("address"), properties.getName (2).toString());
    EXPECT_FALSE ((bool) out["enabled"]);
    EXPECT_TRUE (out["priority"].isInt());
    EXPECT_EQ (150, (int) out["priority"]);
    EXPECT_EQ (String ("127.30.0.4"), out["address"].toString());

    // Read back into a fresh engine, the text gives the same state.
    const auto text = juce::JSON::toString (juce::var (written.get()));
    EngineRig::freshEngine();
    auto* again = CEngine::getInstance()->getSACNInterface();
    EXPECT_TRUE (again->fromJSON (juce::JSON::parse (text)));
    EXPECT_FALSE (again->isEnabled());
    EXPECT_EQ (150, again->getPriority());
    EXPECT_EQ (String ("127.30.0.4"), again->getAdapter());
    EXPECT_TRUE (again->isConnected());
}

TEST_F (SACNOutput, PriorityFromSettingsIsClampedIntoTheStandardsRange)
{
    struct Case { juce::var priority; int expected; const char* why; };
    // Valid priorities lie from 0 to 200. For example, 300 is clamped to 200 rather than wrapped
    // to 300 mod 256 = 44, and 150.9 truncates to 150. NaN, text and a missing value all give 100.
    const Case cases[] = {
        { 300, 200, "above the range: clamped, not cut to its low byte (44)" },
        { 200, 200, "highest" },
        { 0, 0, "lowest" },
        { -5, 0, "negative" },
        { 150.9, 150, "fraction" },
        { 1e10, 200, "far too large" },
        { std::numeric_limits<double>::quiet_NaN(), 100, "not a number: the default" },
        { "abc", 100, "text: the default" },
        { juce::var(), 100, "missing: the default" },
    };

    for (const auto& c : cases)
    {
        // Starting each case at 7 shows that a result of 100 comes from the default being set, not
        // from a left-over value.
        sacn->setPriority (7);
        EXPECT_TRUE (sacn->fromJSON (settingsWith (section (false, c.priority, "127.30.0.5"))));
        EXPECT_EQ (c.expected, sacn->getPriority()) << c.why;
    }
}

TEST_F (SACNOutput, AdapterThatIsNotHereIsKeptForTheProjectAndReported)
{
    // fromJSON still returns true and keeps the section enabled. The bind fails, and its reason is
    // kept in getLastError.
    EXPECT_TRUE (sacn->fromJSON (settingsWith (section (true, 100, "192.0.2.7"))));
    EXPECT_TRUE (sacn->isEnabled());
    EXPECT_FALSE (sacn->isConnected());
    EXPECT_EQ (String ("192.0.2.7 is not an address of this machine"), sacn->getLastError());

    juce::DynamicObject::Ptr written (new juce::DynamicObject());
    sacn->toJSON (written.get());
    // toJSON writes the configured adapter even though it was never bound.
    EXPECT_EQ (String ("192.0.2.7"), written->getProperty ("sACN")["address"].toString())
        << "saving on another machine must not lose the project's adapter";
}

TEST_F (SACNOutput, SettingsWithoutSACNSectionChangeNothing)
{
    ASSERT_TRUE (sacn->bind ("127.30.0.6"));
    sacn->setPriority (42);

    auto* settings = new juce::DynamicObject();
    settings->setProperty ("artnet", juce::var (new juce::DynamicObject()));

    // The four inputs are: no value, settings without an sACN key, a string section and a number
    // section. Each must return true and leave the bind and the priority of 42 unchanged.
    for (auto value : { juce::var(), juce::var (settings), settingsWith ("not an object"), settingsWith (12) })
    {
        EXPECT_TRUE (sacn->fromJSON (value));
        EXPECT_FALSE (sacn->isEnabled());
        EXPECT_TRUE (sacn->isConnected());
        EXPECT_EQ (42, sacn->getPriority());
        EXPECT_EQ (String ("127.30.0.6"), sacn->getAdapter());
    }
}
