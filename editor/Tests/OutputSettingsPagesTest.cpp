/*
 * Drives the serial, sACN and Art-Net settings pages against a fresh engine, and checks both what
 * each page writes into its output and the status text it shows. OutputPage adds two fixtures,
 * dimmer 11 at universe 1 channel 1 and dimmer 33 at universe 3 channel 10. It renders once and
 * then clears the changed flag, so that isChanged() later reflects only what the page did. Pages
 * are driven through their own controls with synchronous notifications. Results are read from the
 * engine's interfaces, from CSettings, and from the wire through a pseudo-terminal pair or through
 * loopback listeners. OutputPageNetns tests bind the machine's adapters and are skipped unless
 * loopback is the only address present.
 */
#include "ArtNetTestListener.h"
#include "CACNSettings.h"
#include "CArtNetInterface.h"
#include "CArtnetSettings.h"
#include "CHostResolver.h"
#include "CRequestPool.h"
#include "CSACNInterface.h"
#include "CSerialDMXInterface.h"
#include "CSerialSettings.h"
#include "CSettings.h"
#include "EngineRig.h"
#include "SACNTestReceiver.h"
#include "SocatPtyPair.h"
#include "TestAddresses.h"
#include "TestHelpers.h"
#include "ViewTestKit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

using juce::String;

namespace
{
// An output page on a fresh engine whose clock the test drives.
class OutputPage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine = EngineRig::freshEngine();
        const int profile = EngineRig::addProfile (1);
        EngineRig::addFixture (1, profile, 1, 1);
        EngineRig::addFixture (2, profile, 3, 10);
        EngineRig::setDimmer (1, 11);
        EngineRig::setDimmer (2, 33);
        // Renders once so that the outputs hold the dimmer values. The changed flag is cleared
        // afterwards, so a later isChanged() reflects only what the test's page did.
        engine->tick (1000);
        engine->setChanged (false);
    }

    void TearDown() override
    {
        // Waits until the request pool is idle before the engine is deleted, so that no pooled
        // request is still in flight against it. deliverPendingMessages() then flushes whatever
        // those requests posted.
        ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([] { return ! CRequestPool::getInstance()->isBusy(); }));
        TestHelpers::deliverPendingMessages();
        CEngine::deleteInstance();
    }

    // Chooses the item with this text, as the operator does in the list.
    static void choose (juce::ComboBox& box, const String& text)
    {
        // Searches the list by text. If there is no match it records a failure and lets the test
        // go on. The synchronous notification makes the page react before choose() returns.
        for (int i = 0; i < box.getNumItems(); ++i)
            if (box.getItemText (i) == text)
            {
                box.setSelectedItemIndex (i, juce::sendNotificationSync);
                return;
            }
        ADD_FAILURE() << "no item " << text;
    }

    static juce::StringArray itemsOf (juce::ComboBox& box)
    {
        juce::StringArray items;
        for (int i = 0; i < box.getNumItems(); ++i)
            items.add (box.getItemText (i));
        return items;
    }

    static void toggle (juce::ToggleButton& button, bool on)
    {
        // The synchronous notification makes the page apply the toggle before the next line checks
        // the output.
        button.setToggleState (on, juce::sendNotificationSync);
    }

    CEngine* engine = nullptr;
};

using SerialSettingsPage = OutputPage;
} // namespace

TEST_F (SerialSettingsPage, EnablesOpensAndSendsTheChosenUniverseToThePort)
{
    SocatPtyPair pty;
    // The page's port is one end of a socat pseudo-terminal pair, and the test reads the written
    // frame from the other end.
    ASSERT_TRUE (pty.start()) << "socat did not make its pseudo-terminals";

    CSerialSettings page;
    page.setBounds (0, 0, 600, 300);
    EXPECT_EQ (String ("Status: Stopped"), page.getStatusText());
    EXPECT_EQ (1.0, page.getUniverseSlider().getMinimum());
    EXPECT_EQ (8.0, page.getUniverseSlider().getMaximum());
    // The slider is 1-based while the interface keeps a 0-based index: moving the slider to 3
    // below gives universe index 2.
    EXPECT_EQ (1.0, page.getUniverseSlider().getValue()) << "universe index 0 shows as 1";
    EXPECT_EQ (juce::Rectangle<int> (150, 100, 300, 30), page.getChoice().getBounds());

    // A pseudo-terminal is not among the machine's listed ports; the operator's list gets it as a row.
    page.getChoice().addItem (pty.getConsolePath(), 1000);

    page.getUniverseSlider().setValue (3.0, juce::sendNotificationSync);
    EXPECT_EQ (2, engine->getSerialInterface()->getUniverse());
    EXPECT_TRUE (engine->isChanged()) << "output settings are saved with the project";

    // The output is enabled first. Choosing the port afterwards opens it, and that is when the
    // status turns Running.
    toggle (page.getEnableToggle(), true);
    EXPECT_TRUE (engine->getSerialInterface()->isEnabled());
    choose (page.getChoice(), pty.getConsolePath());
    EXPECT_EQ (String ("Status: Running"), page.getStatusText());
    EXPECT_EQ (pty.getConsolePath(), engine->getSerialInterface()->getPortName());

    engine->tick (1025);
    // One frame is read from the console end of the pty. Byte 5 carries channel 1, so channel 10
    // is at 5 + 9 = 14, where fixture 2's dimmer of 33 is expected.
    const auto frame = pty.read (518);
    ASSERT_EQ (518u, frame.size());
    EXPECT_EQ (0x7e, frame[0]);
    EXPECT_EQ (33, frame[5 + 9]) << "channel 10 of universe 3";
    EXPECT_EQ (0xe7, frame[517]);

    // A new page shows what the output holds.
    CSerialSettings next;
    // Nothing is set on this page. It shows universe 3, enabled and Running because it reads them
    // from the engine's serial interface.
    EXPECT_EQ (3.0, next.getUniverseSlider().getValue());
    EXPECT_TRUE (next.getEnableToggle().getToggleState());
    EXPECT_EQ (String ("Status: Running"), next.getStatusText());
}

TEST_F (SerialSettingsPage, APortThatCannotBeOpenedShowsStopped)
{
    // A path inside a fresh temporary folder that names no file, so opening it as a port fails.
    const auto folder = TestHelpers::makeTemporaryFolder ("tavlo-serial-page");
    CSerialSettings page;
    page.getChoice().addItem (folder.getChildFile ("no-such-port").getFullPathName(), 1000);
    choose (page.getChoice(), folder.getChildFile ("no-such-port").getFullPathName());
    EXPECT_EQ (String ("Status: Stopped"), page.getStatusText());
    EXPECT_FALSE (engine->getSerialInterface()->isConnected());
    folder.deleteRecursively();
}

TEST_F (OutputPage, NetworkPagesSayRunningOnlyWhileTheBoundOutputIsEnabled)
{
    // Pairs each network output with its bind call and its page factory, so that one loop runs the
    // same checks on sACN and on Art-Net.
    struct Case
    {
        const char* name;
        CDMXInterface* output;
        std::function<bool (const String& adapter)> bind;
        std::function<std::unique_ptr<COutputSettingsPage>()> makePage;
    };
    auto* sacn = engine->getSACNInterface();
    auto* artNet = engine->getArtNetInterface();
    // Art-Net sends only with a destination.
    artNet->setAddress (TestAddresses::node (17));
    const Case cases[] = {
        { "sACN", sacn, [sacn] (const String& a) { return sacn->bind (a); },
          [] { return std::make_unique<CACNSettings>(); } },
        { "Art-Net", artNet, [artNet] (const String& a) { return artNet->bind (a); },
          [] { return std::make_unique<CArtnetSettings>(); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Bound to an address of the test's own, as a loaded project binds its adapter, but not enabled.
        ASSERT_TRUE (c.bind (TestAddresses::console (17)));
        ASSERT_TRUE (c.output->isConnected());
        // The page is built after the bind, so its first status is that of a bound but disabled
        // output.
        auto page = c.makePage();
        page->setBounds (0, 0, 600, 300);
        EXPECT_EQ (String ("Status: Stopped"), page->getStatusText()) << "bound but not enabled";

        toggle (page->getEnableToggle(), true);
        EXPECT_EQ (String ("Status: Running"), page->getStatusText());
        // A page built afresh reads the same status, which shows that the status comes from the
        // output and not from this page's toggle.
        EXPECT_EQ (String ("Status: Running"), c.makePage()->getStatusText()) << "a page built afresh";

        toggle (page->getEnableToggle(), false);
        EXPECT_EQ (String ("Status: Stopped"), page->getStatusText());
        EXPECT_EQ (String ("Status: Stopped"), c.makePage()->getStatusText()) << "a page built afresh";
    }
    // The Art-Net address ends up in CSettings under "artnetOutput". Removing it keeps later tests
    // from starting with it.
    CSettings::getInstance()->removeValue ("artnetOutput");
}

TEST_F (OutputPage, AnEnabledOutputThatSendsNothingSaysWhatIsMissing)
{
    struct Case
    {
        const char* what;
        // Sets the engine's outputs up; the page of the output is built afterwards.
        std::function<void (CEngine&)> setUp;
        std::function<std::unique_ptr<COutputSettingsPage>()> makePage;
        String status;
    };
    const auto console = TestAddresses::console (17);
    const auto node = TestAddresses::node (17);
    const String elsewhere ("198.51.100.77"); // an address no adapter of a test machine has
    const auto folder = TestHelpers::makeTemporaryFolder ("tavlo-status");
    const auto missingPort = folder.getChildFile ("no-such-port").getFullPathName();
    const auto artNetPage = [] { return std::make_unique<CArtnetSettings>(); };
    const auto sacnPage = [] { return std::make_unique<CACNSettings>(); };
    const auto serialPage = [] { return std::make_unique<CSerialSettings>(); };

    // Each case names one missing piece and the exact status text the page must give for it. The
    // last Art-Net case and the two bound sACN cases show what Running needs: for Art-Net an
    // adapter and a destination, for sACN an adapter.
    const Case cases[] = {
        { "Art-Net without a destination",
          [&] (CEngine& e) { e.getArtNetInterface()->bind (console); e.getArtNetInterface()->setAddress ({}); },
          artNetPage, "Status: Stopped (no destination)" },
        { "Art-Net to a name that does not resolve",
          [&] (CEngine& e) { e.getArtNetInterface()->bind (console); e.getArtNetInterface()->setAddress ("no-node.test"); },
          artNetPage, "Status: Stopped (no-node.test not found)" },
        { "Art-Net never bound",
          [&] (CEngine& e) { e.getArtNetInterface()->setAddress (node); },
          artNetPage, "Status: Stopped (no adapter)" },
        { "Art-Net on an adapter this machine does not have",
          [&] (CEngine& e) { e.getArtNetInterface()->bind (elsewhere); e.getArtNetInterface()->setAddress (node); },
          artNetPage, "Status: Stopped (" + elsewhere + " is not an address of this machine)" },
        { "Art-Net on an adapter that is no address",
          [&] (CEngine& e) { e.getArtNetInterface()->bind ("no.such.adapter"); e.getArtNetInterface()->setAddress (node); },
          artNetPage, "Status: Stopped (\"no.such.adapter\" is not an IPv4 address)" },
        { "Art-Net bound and with a destination",
          [&] (CEngine& e) { e.getArtNetInterface()->bind (console); e.getArtNetInterface()->setAddress (node); },
          artNetPage, "Status: Running" },
        { "sACN never bound", [] (CEngine&) {}, sacnPage, "Status: Stopped (no adapter)" },
        { "sACN on an adapter this machine does not have",
          [&] (CEngine& e) { e.getSACNInterface()->bind (elsewhere); },
          sacnPage, "Status: Stopped (" + elsewhere + " is not an address of this machine)" },
        { "sACN bound", [&] (CEngine& e) { e.getSACNInterface()->bind (console); }, sacnPage, "Status: Running" },
        { "serial without a port", [] (CEngine&) {}, serialPage, "Status: Stopped (no port)" },
        { "serial on a port that does not exist",
          [&] (CEngine& e) { e.getSerialInterface()->open (missingPort); },
          serialPage, "Status: Stopped (Serial port " + missingPort + " does not exist)" },
    };

    // Every name lookup fails while this loop runs, so "no-node.test" is reported as not found
    // without touching the network. The lookup is reset with an empty function after the loop.
    CHostResolver::setLookup ([] (const String&, juce::uint32&) { return false; });
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A fresh engine for each case, so no case inherits the bindings or addresses left by the
        // one before it.
        auto* fresh = EngineRig::freshEngine();
        c.setUp (*fresh);
        // Every interface is enabled after setUp. The status therefore names the missing piece
        // instead of the plain "Stopped" of a disabled output.
        for (auto* output : fresh->getInterfaces())
            output->setEnabled (true);
        auto page = c.makePage();
        page->setBounds (0, 0, 600, 300);
        EXPECT_EQ (c.status, page->getStatusText());

        // Switched off, nothing is missing: the toggle says why nothing leaves.
        toggle (page->getEnableToggle(), false);
        EXPECT_EQ (String ("Status: Stopped"), page->getStatusText());
    }
    CHostResolver::setLookup ({});
    CSettings::getInstance()->removeValue ("artnetOutput");
    folder.deleteRecursively();
}

TEST_F (OutputPage, TheStatusFollowsTheOutputWhileThePageIsShown)
{
    // The name resolves only once the test lets it, as when the network comes up late.
    const auto node = TestAddresses::node (17);
    // Held by shared pointer so that the lookup stored in CHostResolver owns the flag. The lookup
    // answers only for "late-node.test", and only once the flag is set; it writes the node's
    // address into hostOrder through parseIPv4.
    auto networkUp = std::make_shared<std::atomic<bool>> (false);
    CHostResolver::setLookup ([networkUp, node] (const String& name, juce::uint32& hostOrder) {
        return name == "late-node.test" && networkUp->load() && CHostResolver::parseIPv4 (node, hostOrder);
    });

    auto* artNet = engine->getArtNetInterface();
    ASSERT_TRUE (artNet->bind (TestAddresses::console (17)));
    artNet->setEnabled (true);
    artNet->setAddress ("late-node.test");

    CArtnetSettings page;
    page.setBounds (0, 0, 600, 300);
    EXPECT_EQ (String ("Status: Stopped (late-node.test not found)"), page.getStatusText());
    networkUp->store (true);
    // The page is never refreshed by hand here. The status must turn Running on its own while
    // messages are pumped.
    EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return page.getStatusText() == "Status: Running"; }))
        << page.getStatusText();

    // Going away elsewhere (a project load binds again) shows without a refresh of the page.
    artNet->close();
    EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return page.getStatusText() == "Status: Stopped (no adapter)"; }))
        << page.getStatusText();

    CHostResolver::setLookup ({});
    CSettings::getInstance()->removeValue ("artnetOutput");
}

TEST_F (OutputPage, ATypedArtNetAddressIsSentToOnlyOnceFinished)
{
    // The node sits at the address typed on the way to the whole one: it must never hear from the console.
    const auto halfTyped = TestAddresses::address (17, 2);
    // Both listeners must bind, so that a packet sent to either address would be seen.
    const auto whole = TestAddresses::address (17, 25);
    ArtNetTestListener atHalfTyped (halfTyped);
    ArtNetTestListener atWhole (whole);
    ASSERT_TRUE (atHalfTyped.isBound() && atWhole.isBound());

    auto* artNet = engine->getArtNetInterface();
    ASSERT_TRUE (artNet->bind (TestAddresses::console (17)));
    artNet->setEnabled (true);
    artNet->setAddress ({});
    engine->setChanged (false);

    CArtnetSettings page;
    page.setBounds (0, 0, 600, 300);
    auto& editor = page.getAddressEditor();
    juce::int64 now = 2000;
    // Each key press is followed by a marked render. If the editor handed over a prefix early, a
    // packet would go to that prefix.
    const auto tick = [&] {
        engine->markDirty();
        engine->tick (now += 25);
    };
    const auto press = [&] (const juce::KeyPress& key) {
        EXPECT_TRUE (editor.keyPressed (key));
        TestHelpers::deliverPendingMessages();
        tick();
    };

    // The address is typed one character at a time. Every prefix, halfTyped included, is a point
    // at which an early take would send.
    for (auto c : whole)
        press (juce::KeyPress ((int) c, juce::ModifierKeys(), c));
    EXPECT_EQ (whole, editor.getText());
    // Before Return, nothing is taken: the output's address is still empty and the project is
    // unchanged.
    EXPECT_EQ (String(), artNet->getAddress()) << "not finished yet";
    EXPECT_FALSE (engine->isChanged());
    EXPECT_TRUE (atHalfTyped.collect().empty()) << "sent to the half-typed " << halfTyped;

    press (juce::KeyPress (juce::KeyPress::returnKey));
    // Return hands the address to the output, saves it in CSettings and marks the project changed.
    EXPECT_EQ (whole, artNet->getAddress());
    EXPECT_EQ (whole, CSettings::getInstance()->getValue ("artnetOutput"));
    EXPECT_TRUE (engine->isChanged());
    EXPECT_EQ (String ("Status: Running"), page.getStatusText());
    // One packet for each universe that has a fixture.
    EXPECT_EQ (2u, atWhole.collect().size()) << "universes 1 and 3";

    // Escape drops what was typed since and keeps the destination in use.
    press (juce::KeyPress (juce::KeyPress::backspaceKey));
    press (juce::KeyPress (juce::KeyPress::escapeKey));
    // After Escape, the field shows the destination in use again, and the output kept it all
    // along.
    EXPECT_EQ (whole, editor.getText());
    EXPECT_EQ (whole, artNet->getAddress());
    EXPECT_TRUE (atHalfTyped.collect().empty()) << "sent to the half-typed " << halfTyped;
    CSettings::getInstance()->removeValue ("artnetOutput");
}

namespace
{
// Art-Net and sACN pages: they bind to the machine's adapters, which inside the private network namespace
// are the loopback address alone, so no test shares them with another program.
class OutputPageNetns : public OutputPage
{
protected:
    void SetUp() override
    {
        // The guard runs before the base SetUp, so a skipped test never creates an engine.
        if (! TestHelpers::onlyLoopbackAddressesHere())
            GTEST_SKIP() << "binds the machine's adapters: runs only inside a private network namespace";
        OutputPage::SetUp();
    }
};

// Answers an ArtPoll from a loopback address that passes for another machine.
class FakeNode
{
public:
    FakeNode()
    {
        // Bound with port reuse on the Art-Net port at the broadcast address, so it can share the
        // port with the console's socket and receive its poll.
        socket.setEnablePortReuse (true);
        bound = socket.bindToPort (CArtNetInterface::port, "255.255.255.255");
        thread = std::thread ([this]
        {
            juce::uint8 buffer[600];
            // The thread waits up to 10 s for one datagram and answers at most once. If the socket
            // is not bound, no datagram comes or the read fails, it ends without a reply.
            if (! bound || socket.waitUntilReady (true, 10000) != 1 || socket.read (buffer, (int) sizeof (buffer), false) <= 0)
                return;
            juce::uint8 reply[239] {};
            std::memcpy (reply, "Art-Net", 8);
            reply[9] = 0x21; // OpPollReply
            reply[10] = 127; reply[11] = 0; reply[12] = 0; reply[13] = 9;
            juce::DatagramSocket sender (false);
            sender.bindToPort (0, "127.0.0.9");
            sender.write ("127.0.0.1", CArtNetInterface::port, reply, (int) sizeof (reply));
        });
    }

    ~FakeNode()
    {
        // Joining waits for the reply thread, which can take up to its 10 s wait, so the socket
        // the thread reads outlives it.
        if (thread.joinable())
            thread.join();
    }

    bool isBound() const { return bound; }

private:
    juce::DatagramSocket socket { true };
    bool bound = false;
    std::thread thread;
};
} // namespace

TEST_F (OutputPageNetns, ArtNetPageBindsSetsTheDestinationAndTheOutputIsOnTheWire)
{
    ArtNetTestListener node ("127.0.0.2");
    ASSERT_TRUE (node.isBound());

    CArtnetSettings page;
    page.setBounds (0, 0, 600, 300);
    // Inside the namespace, the adapter list holds loopback alone.
    EXPECT_EQ (juce::StringArray ({ "127.0.0.1" }), itemsOf (page.getChoice())) << "no adapters but loopback here";
    EXPECT_EQ (String ("Status: Stopped"), page.getStatusText());

    toggle (page.getEnableToggle(), true);
    EXPECT_TRUE (engine->getArtNetInterface()->isEnabled());
    // Enabled but unbound gives "no adapter"; once bound but with no destination, the next check
    // gives "no destination".
    EXPECT_EQ (String ("Status: Stopped (no adapter)"), page.getStatusText()) << "enabled but not bound";

    choose (page.getChoice(), "127.0.0.1");
    EXPECT_EQ (String ("Status: Stopped (no destination)"), page.getStatusText());

    // Typed, then finished with Return.
    auto& editor = page.getAddressEditor();
    // The field is cleared without a change notification. The address is then inserted as typed
    // text and finished with Return.
    editor.setText ({}, false);
    editor.insertTextAtCaret ("127.0.0.2");
    editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    TestHelpers::deliverPendingMessages();
    EXPECT_EQ (String ("127.0.0.2"), engine->getArtNetInterface()->getAddress());
    EXPECT_EQ (String ("127.0.0.2"), CSettings::getInstance()->getValue ("artnetOutput"));
    EXPECT_TRUE (engine->isChanged());
    EXPECT_EQ (String ("Status: Running"), page.getStatusText());

    engine->markDirty();
    engine->tick (2000);
    const auto packets = node.collect (300);
    // Fixture 1's 11 is expected in the first packet and fixture 2's 33 at channel 10 of the
    // second.
    ASSERT_EQ (2u, packets.size()) << "universes 1 and 3";
    EXPECT_EQ (11, packets[0].channel (1));
    EXPECT_EQ (33, packets[1].channel (10));

    // A destination this namespace has no route to: the sends fail, and the page says so.
    editor.setText ("10.9.9.9", false);
    editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    TestHelpers::deliverPendingMessages();
    engine->tick (3100); // the keep-alive
    // The page must take up the send failure without being refreshed.
    EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return page.getStatusText() == "Status: Stopped (network is unreachable)"; }))
        << page.getStatusText();

    // Back to a node that can be reached: the failure is forgotten until the next send tells otherwise.
    editor.setText ("127.0.0.2", false);
    editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    TestHelpers::deliverPendingMessages();
    // Running right after Return: a new destination clears the failure that was remembered.
    EXPECT_EQ (String ("Status: Running"), page.getStatusText());
    engine->tick (4200);
    // A send that succeeds keeps the status at Running once its messages are delivered.
    EXPECT_EQ (2u, node.collect (300).size());
    TestHelpers::deliverPendingMessages();
    EXPECT_EQ (String ("Status: Running"), page.getStatusText());
    CSettings::getInstance()->removeValue ("artnetOutput");
}

TEST_F (OutputPageNetns, ArtNetDiscoveryRunsOffTheMessageThreadAndFillsInTheNode)
{
    CArtnetSettings page;
    page.setBounds (0, 0, 600, 300);
    choose (page.getChoice(), "127.0.0.1");
    ASSERT_TRUE (engine->getArtNetInterface()->isConnected());

    FakeNode fakeNode;
    ASSERT_TRUE (fakeNode.isBound());
    // The click returns while the poll is still waiting, and the button stays disabled until
    // discovery ends.
    ViewTestKit::click (page.getDiscoverButton(), { 10.0f, 10.0f });
    EXPECT_TRUE (page.isDiscovering()) << "the click returns while the poll waits";
    EXPECT_FALSE (page.getDiscoverButton().isEnabled());

    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return ! page.isDiscovering(); }));
    // The reply's address fills both the field and the output.
    EXPECT_EQ (String ("127.0.0.9"), page.getAddressEditor().getText());
    EXPECT_EQ (String ("127.0.0.9"), engine->getArtNetInterface()->getAddress());
    EXPECT_TRUE (page.getDiscoverButton().isEnabled());
    CSettings::getInstance()->removeValue ("artnetOutput");
}

TEST_F (OutputPageNetns, DiscoveryOutlivesItsPageAndARebindAndNoAnswerChangesNothing)
{
    {
        // This page is destroyed while its discovery is still running.
        CArtnetSettings page;
        choose (page.getChoice(), "127.0.0.1");
        ViewTestKit::click (page.getDiscoverButton(), { 10.0f, 10.0f });
        ASSERT_TRUE (page.isDiscovering());
    }
    // The page went; re-binding shuts the polled socket down, which ends the wait early.
    engine->setChanged (false);
    ASSERT_TRUE (engine->getArtNetInterface()->bind ("127.0.0.1"));
    // Waits for the pooled discovery to finish, then delivers what it posted. None of it may mark
    // the project changed, since its page is gone.
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([] { return ! CRequestPool::getInstance()->isBusy(); }));
    TestHelpers::deliverPendingMessages();
    EXPECT_TRUE (engine->getArtNetInterface()->isConnected());
    EXPECT_FALSE (engine->isChanged());

    // Without a node, discovery ends changing nothing of the project.
    CArtnetSettings page;
    const auto before = engine->getArtNetInterface()->getAddress();
    ViewTestKit::click (page.getDiscoverButton(), { 10.0f, 10.0f });
    // No FakeNode answers here, so discovery runs until it gives up, and must leave the address
    // and the changed flag as they were.
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return ! page.isDiscovering(); }));
    EXPECT_EQ (before, engine->getArtNetInterface()->getAddress());
    EXPECT_FALSE (engine->isChanged());
}

TEST_F (OutputPageNetns, SACNPageBindsSetsThePriorityAndTheOutputIsOnTheWire)
{
    SACNTestReceiver universe3 (3);
    ASSERT_TRUE (universe3.isJoined());

    CACNSettings page;
    page.setBounds (0, 0, 600, 300);
    EXPECT_EQ (juce::StringArray ({ "127.0.0.1" }), itemsOf (page.getChoice()));
    EXPECT_EQ (1.0, page.getPrioritySlider().getMinimum());
    EXPECT_EQ (200.0, page.getPrioritySlider().getMaximum());
    // The priority runs from 1 to 200 and starts at 100.
    EXPECT_EQ (100.0, page.getPrioritySlider().getValue());

    toggle (page.getEnableToggle(), true);
    EXPECT_EQ (String ("Status: Stopped (no adapter)"), page.getStatusText());

    // Bound to all addresses, as a project saved without an adapter binds it: the system's route decides.
    ASSERT_TRUE (engine->getSACNInterface()->bind ({}));
    // The bind is made on the interface and not through the page, and the page is asked to refresh
    // its status here.
    page.updateStatus();
    EXPECT_EQ (String ("Status: Running (default route)"), page.getStatusText());

    choose (page.getChoice(), "127.0.0.1");
    EXPECT_EQ (String ("Status: Running"), page.getStatusText());
    page.getPrioritySlider().setValue (177.0, juce::sendNotificationSync);
    // Moving the slider sets the interface's priority and marks the project changed.
    EXPECT_EQ (177, (int) engine->getSACNInterface()->getPriority());
    EXPECT_TRUE (engine->isChanged());

    engine->markDirty();
    engine->tick (2000);
    // The packet for universe 3 must carry priority 177 and fixture 2's 33 at channel 10.
    const auto packet = universe3.receive (1000);
    ASSERT_FALSE (packet.bytes.empty());
    EXPECT_EQ (177, packet.priority());
    EXPECT_EQ (3, packet.universeNumber());
    EXPECT_EQ (33, packet.channel (10));

    // A new page shows the output's state.
    CACNSettings next;
    EXPECT_EQ (177.0, next.getPrioritySlider().getValue());
    // The fresh page reads the adapter, priority and enabled state from the sACN interface.
    EXPECT_EQ (String ("127.0.0.1"), next.getChoice().getText());
    EXPECT_TRUE (next.getEnableToggle().getToggleState());
}
