/*
 * Tests the engine's serial DMX output against a pseudo-terminal pair made with socat: the
 * interface opens the console end and the test reads the other end as the widget would. Helpers
 * build a 512-byte pattern, wrap it into the 518-byte frame expected on the line, and build
 * settings with a Serial section. Tests cover framing and universe filtering, sends driven by
 * engine ticks, a slow reader that must get the newest frame, unplugging and reopening, error
 * texts for bad ports and universes, JSON settings round trips, and sends on another thread across
 * opens and closes. Each test gets a fresh engine in SetUp and deletes it in TearDown.
 */
#include "CSerialDMXInterface.h"
#include "EngineRig.h"
#include "SocatPtyPair.h"
#include "TestDeadline.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <limits>
#include <thread>

using juce::String;
using Bytes = std::vector<juce::uint8>;

namespace
{
// Byte i is (i * 11 + seed) & 0xff, so seed 4 starts 4, 15, 26; another seed gives another block.
Bytes pattern (int seed)
{
    Bytes block (512);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = (juce::uint8) ((i * 11 + (size_t) seed) & 0xff);
    return block;
}

// The 518 bytes expected on the line for a block: five header bytes with the fifth left at zero,
// the 512 data bytes from index 5, and one closing byte.
Bytes frameOf (const Bytes& block)
{
    Bytes frame (5 + block.size() + 1, 0);
    frame[0] = 0x7e;
    frame[1] = 0x06;
    frame[2] = 0x01;
    frame[3] = 0x02;
    std::copy (block.begin(), block.end(), frame.begin() + 5);
    frame.back() = 0xe7;
    return frame;
}

// Takes var values so tests can pass numbers, strings, NaN, arrays or nothing; the section's
// properties are set in the order enabled, universe, name.
juce::var settingsWith (const juce::var& enabled, const juce::var& universe, const juce::var& name)
{
    auto* section = new juce::DynamicObject();
    section->setProperty ("enabled", enabled);
    section->setProperty ("universe", universe);
    section->setProperty ("name", name);
    auto* settings = new juce::DynamicObject();
    settings->setProperty ("Serial", juce::var (section));
    return juce::var (settings);
}

// Counts change callbacks; tests pump messages until it has counted one.
class ChangeCounter : public juce::ChangeListener
{
public:
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

// The engine's serial output and a pseudo-terminal pair standing in for the widget.
class SerialDMXOutput : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A new engine first; the serial interface is fetched from it and lives only as long as
        // it.
        EngineRig::freshEngine();
        serial = CEngine::getInstance()->getSerialInterface();
        // A fatal failure in SetUp keeps the test body from running.
        ASSERT_TRUE (pty.start()) << "socat did not make its pseudo-terminals";
    }

    // Deleting the engine leaves serial pointing at nothing until the next SetUp.
    void TearDown() override { CEngine::deleteInstance(); }

    // As a member it is destroyed after TearDown, so the engine's port goes before the
    // pseudo-terminals.
    SocatPtyPair pty;
    CSerialDMXInterface* serial = nullptr;
};
} // namespace

TEST_F (SerialDMXOutput, FrameOfTheConfiguredUniverseIsExactly518Bytes)
{
    ASSERT_TRUE (serial->open (pty.getConsolePath())) << serial->getLastError();
    EXPECT_TRUE (serial->isConnected());
    EXPECT_FALSE (serial->wantsKeepAlive());
    const auto block = pattern (4);

    // A fresh interface sends universe 0 only, so universe 1 is refused and nothing reaches the
    // line.
    EXPECT_FALSE (serial->send (block.data(), 1)) << "not the configured universe";
    EXPECT_TRUE (pty.read (1, 100).empty());

    ASSERT_TRUE (serial->send (block.data(), 0));
    const auto frame = frameOf (block);
    // 5 header bytes + 512 + 1 = 518.
    ASSERT_EQ (518u, frame.size());
    EXPECT_EQ (frame, pty.read (518));
    EXPECT_TRUE (pty.read (1, 100).empty()) << "one frame, nothing more";
    EXPECT_EQ (0, serial->getLastSendTime (0)) << "serial records no send times";

    // After the change, universe 0 is refused in its turn and universe 7 goes out.
    ASSERT_TRUE (serial->setUniverse (7));
    EXPECT_FALSE (serial->send (block.data(), 0));
    ASSERT_TRUE (serial->send (block.data(), 7));
    EXPECT_EQ (frame, pty.read (518));
}

TEST_F (SerialDMXOutput, RenderLoopSendsTheStateOnConnectThenOnlyChangesOfItsUniverse)
{
    auto* engine = CEngine::getInstance();
    // Fixture 1 lands on channel 1 of universe index 0 and fixture 2 on channel 5 of index 1, as
    // the byte checks below read them.
    const int profile = EngineRig::addProfile (1);
    EngineRig::addFixture (1, profile, 1, 1);
    EngineRig::addFixture (2, profile, 2, 5);
    EngineRig::setDimmer (1, 10);
    EngineRig::setDimmer (2, 20);
    // The state is computed before the port opens.
    engine->tick (1000);

    // Index 1 is the second universe, the one holding fixture 2.
    ASSERT_TRUE (serial->setUniverse (1));
    serial->setEnabled (true);
    ASSERT_TRUE (serial->open (pty.getConsolePath()));

    // The widget shows the console's state at once, without waiting for a change.
    engine->tick (1025);
    auto bytes = pty.read (518);
    ASSERT_EQ (518u, bytes.size());
    // Data starts at byte 5, so channel 5 is byte 9.
    EXPECT_EQ (20, bytes[5 + 4]) << "channel 5 of universe 2";
    EXPECT_TRUE (pty.read (1, 100).empty()) << "universe 1 is not this output's";

    // No keep-alive, however long nothing changes.
    for (juce::int64 t = 1050; t <= 5000; t += 25)
        engine->tick (t);
    // Ticks every 25 ms up to 5000 with nothing changed resent nothing.
    EXPECT_TRUE (pty.read (1, 100).empty());

    EngineRig::setDimmer (1, 99);
    engine->tick (5025);
    EXPECT_TRUE (pty.read (1, 100).empty()) << "a change of another universe";

    EngineRig::setDimmer (2, 77);
    engine->tick (5050);
    bytes = pty.read (518);
    ASSERT_EQ (518u, bytes.size());
    EXPECT_EQ (77, bytes[5 + 4]);
    EXPECT_TRUE (pty.read (1, 100).empty());

    // Choosing another universe shows it at once.
    ASSERT_TRUE (serial->setUniverse (0));
    // The tick after the change sends the newly chosen universe even though nothing in it changed.
    engine->tick (5075);
    bytes = pty.read (518);
    ASSERT_EQ (518u, bytes.size());
    EXPECT_EQ (99, bytes[5]) << "channel 1 of universe 1";
}

TEST_F (SerialDMXOutput, SlowDeviceGetsTheNewestFrameAndNothingPilesUp)
{
    ASSERT_TRUE (serial->open (pty.getConsolePath()));

    // The device reads nothing while the console sends far more than the line and its buffers hold.
    constexpr int numFrames = 20000;
    // Bytes 0 to 2 of each block carry the frame number, high byte first: frame 19999 is 0x00,
    // 0x4e, 0x1f.
    Bytes block (512, 0);
    for (int i = 0; i < numFrames; ++i)
    {
        block[0] = (juce::uint8) (i >> 16);
        block[1] = (juce::uint8) (i >> 8);
        block[2] = (juce::uint8) i;
        // Every send is accepted even though the device reads nothing.
        ASSERT_TRUE (serial->send (block.data(), 0)) << "frame " << i;
    }

    const auto bytes = pty.readAll (300);
    ASSERT_FALSE (bytes.empty());
    // A replaced frame never leaves part of itself on the line.
    ASSERT_EQ (0u, bytes.size() % 518) << "only whole frames go out";

    const size_t received = bytes.size() / 518;
    // Fewer than 5000 of the 20000 arrive, so newer frames took the place of waiting ones.
    EXPECT_LT (received, (size_t) numFrames / 4) << "frames were queued instead of replaced";

    int last = -1;
    for (size_t f = 0; f < received; ++f)
    {
        const auto* frame = bytes.data() + f * 518;
        ASSERT_EQ (0x7e, frame[0]) << "frame " << f;
        ASSERT_EQ (0xe7, frame[517]) << "frame " << f;
        // The number sits at data bytes 0 to 2, which are frame bytes 5 to 7.
        const int number = (frame[5] << 16) | (frame[6] << 8) | frame[7];
        ASSERT_GT (number, last) << "frames keep their order";
        last = number;
    }
    EXPECT_EQ (numFrames - 1, last) << "the newest frame reaches the device";
}

TEST_F (SerialDMXOutput, UnpluggedPortClosesReportsAndOpensAgain)
{
    ChangeCounter changes;
    // Counts the change the interface broadcasts when it loses the port.
    serial->addChangeListener (&changes);
    serial->setEnabled (true);
    ASSERT_TRUE (serial->open (pty.getConsolePath()));

    // Removes the pseudo-terminals, as pulling the widget would.
    pty.stop();

    // Noticed without a frame to send.
    EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return changes.count > 0; }, TestDeadline::hangMs));
    EXPECT_FALSE (serial->isConnected());
    EXPECT_EQ ("Serial port " + pty.getConsolePath() + " was disconnected", serial->getLastError());
    EXPECT_EQ (pty.getConsolePath(), serial->getPortName()) << "kept for opening again and for the project";
    const auto block = pattern (1);
    EXPECT_FALSE (serial->send (block.data(), 0));

    // Plugged in again: the same name opens without restarting anything.
    ASSERT_TRUE (pty.start());
    ASSERT_TRUE (serial->open (serial->getPortName())) << serial->getLastError();
    // A successful open clears the earlier error.
    EXPECT_EQ (String(), serial->getLastError());
    ASSERT_TRUE (serial->send (block.data(), 0));
    EXPECT_EQ (frameOf (block), pty.read (518));

    // Removed before changes goes out of scope, as serial lives on until TearDown.
    serial->removeChangeListener (&changes);
}

TEST_F (SerialDMXOutput, UnpluggedWhileSendingClosesCleanly)
{
    ASSERT_TRUE (serial->open (pty.getConsolePath()));
    const auto block = pattern (2);

    pty.stop();
    // Sends that race the unplugging fail or are dropped; none of them hangs or crashes.
    for (int i = 0; i < 1000 && serial->isConnected(); ++i)
        serial->send (block.data(), 0);

    // The failure shows up as an error text once messages are pumped.
    EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return serial->getLastError().isNotEmpty(); }, TestDeadline::hangMs));
    EXPECT_FALSE (serial->isConnected());
}

TEST_F (SerialDMXOutput, PortsThatCannotBeOpenedGiveAReasonAndStayDisconnected)
{
    const auto plainFile = pty.getFolder().getChildFile ("notes.txt");
    ASSERT_TRUE (plainFile.replaceWithText ("keep me"));
    const auto folderPath = pty.getFolder().getFullPathName();

    struct Case { String name; String reason; };
    const Case cases[] = {
        { folderPath + "/ttyNothing", "Serial port " + folderPath + "/ttyNothing does not exist" },
        { plainFile.getFullPathName(), plainFile.getFullPathName() + " is not a serial port" },
        { folderPath, folderPath + " is not a serial port" },
        { "/dev/null", "/dev/null is not a serial port" },
    };

    for (const auto& c : cases)
    {
        // Each case starts with a port open, to show the failed open closes it first.
        ASSERT_TRUE (serial->open (pty.getConsolePath()));

        // A missing path, a plain file, a folder and a device that is not a terminal each fail
        // with their own reason.
        EXPECT_FALSE (serial->open (c.name)) << c.name;
        EXPECT_FALSE (serial->isConnected()) << "the open port was closed first";
        EXPECT_EQ (c.reason, serial->getLastError());
        EXPECT_EQ (c.name, serial->getPortName()) << "the name is remembered for the project";
    }
    // Opening the plain file wrote nothing into it.
    EXPECT_EQ (String ("keep me"), plainFile.loadFileAsString()) << "nothing was written to the file";
}

TEST_F (SerialDMXOutput, EmptyNameLeavesAnOpenPortOpenAndCloseForgetsTheName)
{
    ASSERT_TRUE (serial->open (pty.getConsolePath()));
    // An empty name keeps the open port and reports success.
    EXPECT_TRUE (serial->open (""));
    EXPECT_TRUE (serial->isConnected());
    EXPECT_EQ (pty.getConsolePath(), serial->getPortName());

    serial->close();
    EXPECT_FALSE (serial->isConnected());
    // close forgets the name along with the port, so toJSON then writes an empty name.
    EXPECT_EQ (String(), serial->getPortName());

    juce::DynamicObject::Ptr written (new juce::DynamicObject());
    serial->toJSON (written.get());
    EXPECT_EQ (String(), written->getProperty ("Serial")["name"].toString());
}

TEST_F (SerialDMXOutput, UniverseOutsideTheEightIsRefusedWithAReasonAndNeverMatches)
{
    ASSERT_TRUE (serial->open (pty.getConsolePath()));
    const auto block = pattern (0);

    // Both ends of int, one past the last universe and one below the first.
    for (int universe : { 8, -1, INT_MAX, INT_MIN })
    {
        EXPECT_FALSE (serial->setUniverse (universe));
        // The refused number is still stored, so no universe can match it.
        EXPECT_EQ (universe, serial->getUniverse());
        // universe + 1 is formed in 64 bits, so INT_MAX gives 2147483648 without overflowing, and
        // -1 reads as universe 0.
        EXPECT_EQ ("Universe " + String ((juce::int64) universe + 1) + " does not exist: choose 1 to 8",
                   serial->getLastError());
        for (int u = 0; u < numUniverses; ++u)
            EXPECT_FALSE (serial->send (block.data(), u));
    }
    EXPECT_TRUE (pty.read (1, 100).empty());
    // A valid universe is accepted again afterwards.
    EXPECT_TRUE (serial->setUniverse (0));
}

TEST_F (SerialDMXOutput, SettingsSectionReadsOpensAndWritesBackInOrder)
{
    // Enabled, universe 3 and the console path: reading the section also opens the port.
    EXPECT_TRUE (serial->fromJSON (settingsWith (true, 3, pty.getConsolePath())));
    EXPECT_TRUE (serial->isEnabled());
    EXPECT_EQ (3, serial->getUniverse());
    EXPECT_TRUE (serial->isConnected());
    EXPECT_EQ (pty.getConsolePath(), serial->getPortName());

    juce::DynamicObject::Ptr written (new juce::DynamicObject());
    serial->toJSON (written.get());
    const auto out = written->getProperty ("Serial");
    ASSERT_TRUE (out.isObject());
    const auto& properties = out.getDynamicObject()->getProperties();
    // Exactly three properties, in the order enabled, universe, name.
    ASSERT_EQ (3, properties.size());
    EXPECT_EQ (String ("enabled"), properties.getName (0).toString());
    EXPECT_EQ (String ("universe"), properties.getName (1).toString());
    EXPECT_EQ (String ("name"), properties.getName (2).toString());
    EXPECT_TRUE ((bool) out["enabled"]);
    EXPECT_EQ (3, (int) out["universe"]);
    EXPECT_EQ (pty.getConsolePath(), out["name"].toString());

    // The written text reads back into a fresh engine.
    const auto text = juce::JSON::toString (juce::var (written.get()));
    serial->close();
    EngineRig::freshEngine();
    // After freshEngine, serial belongs to the deleted engine; again is the new engine's
    // interface.
    auto* again = CEngine::getInstance()->getSerialInterface();
    EXPECT_TRUE (again->fromJSON (juce::JSON::parse (text)));
    EXPECT_TRUE (again->isEnabled());
    EXPECT_EQ (3, again->getUniverse());
    EXPECT_TRUE (again->isConnected());
    EXPECT_EQ (pty.getConsolePath(), again->getPortName());
}

TEST_F (SerialDMXOutput, SettingsWithAnEmptyNameCloseTheOpenPort)
{
    ASSERT_TRUE (serial->open (pty.getConsolePath()));
    // Unlike open with an empty name, an empty name in the settings closes the port and forgets
    // it.
    EXPECT_TRUE (serial->fromJSON (settingsWith (false, 0, "")));
    EXPECT_FALSE (serial->isConnected());
    EXPECT_EQ (String(), serial->getPortName());
}

TEST_F (SerialDMXOutput, SettingsWithoutSerialSectionChangeNothing)
{
    ASSERT_TRUE (serial->open (pty.getConsolePath()));
    ASSERT_TRUE (serial->setUniverse (2));

    auto* other = new juce::DynamicObject();
    other->setProperty ("sACN", juce::var (new juce::DynamicObject()));
    auto* notObject = new juce::DynamicObject();
    notObject->setProperty ("Serial", "ttyUSB0");

    // No value, an object without a Serial section, and a Serial entry that is a string: each
    // reads as success and leaves port, universe and name as they were.
    for (auto value : { juce::var(), juce::var (other), juce::var (notObject) })
    {
        EXPECT_TRUE (serial->fromJSON (value));
        EXPECT_TRUE (serial->isConnected());
        EXPECT_EQ (2, serial->getUniverse());
        EXPECT_EQ (pty.getConsolePath(), serial->getPortName());
    }
}

TEST_F (SerialDMXOutput, BadNumbersAndNamesInSettingsAreHarmless)
{
    struct Case { juce::var universe; juce::var name; int expectedUniverse; };
    // A universe beyond int clamps to INT_MAX or INT_MIN, NaN, text and nothing give 0, and 2.7
    // truncates to 2; none of the names, empty, missing, a number or an array, opens a port.
    const Case cases[] = {
        { 1e10, "", INT_MAX },
        { -1e10, "", INT_MIN },
        { std::numeric_limits<double>::quiet_NaN(), "", 0 },
        { "two", "", 0 },
        { juce::var(), juce::var(), 0 },
        { 2.7, juce::var (12), 2 },
        { 1, juce::var (juce::Array<juce::var> { 1, 2 }), 1 },
    };

    for (const auto& c : cases)
    {
        EXPECT_TRUE (serial->fromJSON (settingsWith (true, c.universe, c.name)));
        EXPECT_EQ (c.expectedUniverse, serial->getUniverse());
        EXPECT_FALSE (serial->isConnected());
    }
}

// Needs no engine or pseudo-terminal: it only lists port names.
TEST (SerialPortNames, ListedPortsHaveNames)
{
    // The machine may have no serial port at all; every listed one has a name.
    for (const auto& name : CSerialDMXInterface::getPortNames())
        EXPECT_TRUE (name.isNotEmpty());
}

TEST_F (SerialDMXOutput, SendsOnAnotherThreadSurviveOpenCloseAndUniverseChanges)
{
    // The widget reads all the time, as a real one does. Told to stop once the port is closed, it reads on
    // until the line stays quiet, so it has every byte the pseudo-terminal relay still carried.
    std::atomic<bool> stop { false };
    std::atomic<size_t> received { 0 };
    Bytes bytes;
    // Reads with a short wait until told to stop, then with a long one, ending at the first empty
    // read; only this thread touches bytes until the join.
    std::thread widget ([&] {
        for (;;)
        {
            // Read once per round, so the round that sees stop still reads before quitting.
            const bool last = stop;
            const auto chunk = pty.read (1 << 16, last ? 2000 : 10);
            bytes.insert (bytes.end(), chunk.begin(), chunk.end());
            received += chunk.size();
            if (last && chunk.empty())
                break;
        }
    });

    // Stands in for the render thread: every send is a change of universe index 0.
    std::atomic<bool> stopSending { false };
    std::thread renderThread ([&] {
        auto block = pattern (0);
        // block[0] counts sends, wrapping at 256, so consecutive frames differ.
        for (int i = 0; ! stopSending; ++i)
        {
            block[0] = (juce::uint8) i;
            serial->send (block.data(), 0);
        }
    });

    // Opens and sets the universe every round, closes every fourth round and opens with an empty
    // name every seventh, so the sender meets every state.
    for (int i = 0; i < 50; ++i)
    {
        serial->open (pty.getConsolePath());
        // Index 1 on every third round, so some sends are refused for the wrong universe.
        serial->setUniverse (i % 3 == 0 ? 1 : 0);
        if (i % 4 == 0)
            serial->close();
        if (i % 7 == 0)
            serial->open ("");
    }
    ASSERT_TRUE (serial->open (pty.getConsolePath()));
    ASSERT_TRUE (serial->setUniverse (0));
    // On a loaded machine the last open may take a while to carry frames: wait for them, not for a time.
    const auto sentSince = received.load();
    // Waits for two whole frames beyond what had arrived, at most TestDeadline::hangMs in 10 ms
    // steps.
    for (int waited = 0; received.load() < sentSince + 2 * 518 && waited < TestDeadline::hangMs; waited += 10)
        juce::Thread::sleep (10);

    // The sender stops before the port closes, and the port closes before the widget is told to
    // drain.
    stopSending = true;
    renderThread.join();
    serial->close();
    stop = true;
    widget.join();

    // Closing never cuts a frame short: the widget sees whole frames only.
    ASSERT_FALSE (bytes.empty());
    // Only whole frames, each starting and ending with the frame's fixed bytes.
    ASSERT_EQ (0u, bytes.size() % 518);
    for (size_t f = 0; f < bytes.size(); f += 518)
    {
        ASSERT_EQ (0x7e, bytes[f]) << "frame at " << f;
        ASSERT_EQ (0xe7, bytes[f + 517]) << "frame at " << f;
    }
}
