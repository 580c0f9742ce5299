#include "ArtNetTestListener.h"
#include "CACNSettings.h"
#include "CArtNetInterface.h"
#include "CArtnetSettings.h"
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
        engine->tick (1000);
        engine->setChanged (false);
    }

    void TearDown() override
    {
        ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([] { return ! CRequestPool::getInstance()->isBusy(); }));
        TestHelpers::deliverPendingMessages();
        CEngine::deleteInstance();
    }

    // Chooses the item with this text, as the operator does in the list.
    static void choose (juce::ComboBox& box, const String& text)
    {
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
        button.setToggleState (on, juce::sendNotificationSync);
    }

    CEngine* engine = nullptr;
};

using SerialSettingsPage = OutputPage;
} // namespace

TEST_F (SerialSettingsPage, EnablesOpensAndSendsTheChosenUniverseToThePort)
{
    SocatPtyPair pty;
    ASSERT_TRUE (pty.start()) << "socat did not make its pseudo-terminals";

    CSerialSettings page;
    page.setBounds (0, 0, 600, 300);
    EXPECT_EQ (String ("Status: Stopped"), page.getStatusText());
    EXPECT_EQ (1.0, page.getUniverseSlider().getMinimum());
    EXPECT_EQ (8.0, page.getUniverseSlider().getMaximum());
    EXPECT_EQ (1.0, page.getUniverseSlider().getValue()) << "universe index 0 shows as 1";
    EXPECT_EQ (juce::Rectangle<int> (150, 100, 300, 30), page.getChoice().getBounds());

    // A pseudo-terminal is not among the machine's listed ports; the operator's list gets it as a row.
    page.getChoice().addItem (pty.getConsolePath(), 1000);

    page.getUniverseSlider().setValue (3.0, juce::sendNotificationSync);
    EXPECT_EQ (2, engine->getSerialInterface()->getUniverse());
    EXPECT_TRUE (engine->isChanged()) << "output settings are saved with the project";

    toggle (page.getEnableToggle(), true);
    EXPECT_TRUE (engine->getSerialInterface()->isEnabled());
    choose (page.getChoice(), pty.getConsolePath());
    EXPECT_EQ (String ("Status: Running"), page.getStatusText());
    EXPECT_EQ (pty.getConsolePath(), engine->getSerialInterface()->getPortName());

    engine->tick (1025);
    const auto frame = pty.read (518);
    ASSERT_EQ (518u, frame.size());
    EXPECT_EQ (0x7e, frame[0]);
    EXPECT_EQ (33, frame[5 + 9]) << "channel 10 of universe 3";
    EXPECT_EQ (0xe7, frame[517]);

    // A new page shows what the output holds.
    CSerialSettings next;
    EXPECT_EQ (3.0, next.getUniverseSlider().getValue());
    EXPECT_TRUE (next.getEnableToggle().getToggleState());
    EXPECT_EQ (String ("Status: Running"), next.getStatusText());
}

TEST_F (SerialSettingsPage, APortThatCannotBeOpenedShowsStopped)
{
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
    struct Case
    {
        const char* name;
        CDMXInterface* output;
        std::function<bool (const String& adapter)> bind;
        std::function<std::unique_ptr<COutputSettingsPage>()> makePage;
    };
    auto* sacn = engine->getSACNInterface();
    auto* artNet = engine->getArtNetInterface();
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
        auto page = c.makePage();
        page->setBounds (0, 0, 600, 300);
        EXPECT_EQ (String ("Status: Stopped"), page->getStatusText()) << "bound but not enabled";

        toggle (page->getEnableToggle(), true);
        EXPECT_EQ (String ("Status: Running"), page->getStatusText());
        EXPECT_EQ (String ("Status: Running"), c.makePage()->getStatusText()) << "a page built afresh";

        toggle (page->getEnableToggle(), false);
        EXPECT_EQ (String ("Status: Stopped"), page->getStatusText());
        EXPECT_EQ (String ("Status: Stopped"), c.makePage()->getStatusText()) << "a page built afresh";
    }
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
        socket.setEnablePortReuse (true);
        bound = socket.bindToPort (CArtNetInterface::port, "255.255.255.255");
        thread = std::thread ([this]
        {
            juce::uint8 buffer[600];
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
    EXPECT_EQ (juce::StringArray ({ "127.0.0.1" }), itemsOf (page.getChoice())) << "no adapters but loopback here";
    EXPECT_EQ (String ("Status: Stopped"), page.getStatusText());

    toggle (page.getEnableToggle(), true);
    EXPECT_TRUE (engine->getArtNetInterface()->isEnabled());
    EXPECT_EQ (String ("Status: Stopped"), page.getStatusText()) << "enabled but not bound";

    choose (page.getChoice(), "127.0.0.1");
    EXPECT_EQ (String ("Status: Running"), page.getStatusText());

    // Typed one character at a time: the destination follows every change.
    auto& editor = page.getAddressEditor();
    editor.setText ({}, false);
    for (auto c : String ("127.0.0.2"))
    {
        editor.insertTextAtCaret (String::charToString (c));
        TestHelpers::deliverPendingMessages();
        EXPECT_EQ (editor.getText(), engine->getArtNetInterface()->getAddress());
    }
    EXPECT_EQ (String ("127.0.0.2"), CSettings::getInstance()->getValue ("artnetOutput"));
    EXPECT_TRUE (engine->isChanged());

    engine->markDirty();
    engine->tick (2000);
    const auto packets = node.collect (300);
    ASSERT_EQ (2u, packets.size()) << "universes 1 and 3";
    EXPECT_EQ (11, packets[0].channel (1));
    EXPECT_EQ (33, packets[1].channel (10));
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
    ViewTestKit::click (page.getDiscoverButton(), { 10.0f, 10.0f });
    EXPECT_TRUE (page.isDiscovering()) << "the click returns while the poll waits";
    EXPECT_FALSE (page.getDiscoverButton().isEnabled());

    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return ! page.isDiscovering(); }));
    EXPECT_EQ (String ("127.0.0.9"), page.getAddressEditor().getText());
    EXPECT_EQ (String ("127.0.0.9"), engine->getArtNetInterface()->getAddress());
    EXPECT_TRUE (page.getDiscoverButton().isEnabled());
    CSettings::getInstance()->removeValue ("artnetOutput");
}

TEST_F (OutputPageNetns, DiscoveryOutlivesItsPageAndARebindAndNoAnswerChangesNothing)
{
    {
        CArtnetSettings page;
        choose (page.getChoice(), "127.0.0.1");
        ViewTestKit::click (page.getDiscoverButton(), { 10.0f, 10.0f });
        ASSERT_TRUE (page.isDiscovering());
    }
    // The page went; re-binding shuts the polled socket down, which ends the wait early.
    engine->setChanged (false);
    ASSERT_TRUE (engine->getArtNetInterface()->bind ("127.0.0.1"));
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([] { return ! CRequestPool::getInstance()->isBusy(); }));
    TestHelpers::deliverPendingMessages();
    EXPECT_TRUE (engine->getArtNetInterface()->isConnected());
    EXPECT_FALSE (engine->isChanged());

    // Without a node, discovery ends changing nothing of the project.
    CArtnetSettings page;
    const auto before = engine->getArtNetInterface()->getAddress();
    ViewTestKit::click (page.getDiscoverButton(), { 10.0f, 10.0f });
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
    EXPECT_EQ (100.0, page.getPrioritySlider().getValue());

    toggle (page.getEnableToggle(), true);
    EXPECT_EQ (String ("Status: Stopped"), page.getStatusText());
    choose (page.getChoice(), "127.0.0.1");
    EXPECT_EQ (String ("Status: Running"), page.getStatusText());
    page.getPrioritySlider().setValue (177.0, juce::sendNotificationSync);
    EXPECT_EQ (177, (int) engine->getSACNInterface()->getPriority());
    EXPECT_TRUE (engine->isChanged());

    engine->markDirty();
    engine->tick (2000);
    const auto packet = universe3.receive (1000);
    ASSERT_FALSE (packet.bytes.empty());
    EXPECT_EQ (177, packet.priority());
    EXPECT_EQ (3, packet.universeNumber());
    EXPECT_EQ (33, packet.channel (10));

    // A new page shows the output's state.
    CACNSettings next;
    EXPECT_EQ (177.0, next.getPrioritySlider().getValue());
    EXPECT_EQ (String ("127.0.0.1"), next.getChoice().getText());
    EXPECT_TRUE (next.getEnableToggle().getToggleState());
}
