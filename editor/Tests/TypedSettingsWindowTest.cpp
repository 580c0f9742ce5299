// What the operator types into a field of an output page is what the output uses and the show saves, however
// the field is left: Return, Tab, a click on the empty page or elsewhere, another page of the list, another
// workspace tab, a save, the question before a quit. Nothing half-typed is ever used. Driven through the real
// main window with real clicks and keys (xdotool); the Art-Net destination is checked on the wire, at a
// listener of the test's own.
#include "ArtNetTestListener.h"
#include "CACNSettings.h"
#include "CArtNetInterface.h"
#include "CArtnetSettings.h"
#include "CCommandTable.h"
#include "CSACNInterface.h"
#include "CSaveQuestion.h"
#include "CSerialDMXInterface.h"
#include "CSerialSettings.h"
#include "CSettings.h"
#include "CSettingsView.h"
#include "DemoMainWindowTest.h"
#include "TestAddresses.h"
#include "ViewTestKit.h"
#include "XdoTool.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
// Stands in for the application object, which describes "Save Project" and hands it to the main component.
class ApplicationCommands : public juce::ApplicationCommandTarget
{
public:
    explicit ApplicationCommands (CMainComponent& mainComponent) : main (mainComponent) {}

    juce::ApplicationCommandTarget* getNextCommandTarget() override { return &main; }
    void getAllCommands (juce::Array<juce::CommandID>& ids) override { ids.add (CCommandTable::saveProject); }
    void getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info) override { CCommandTable::describe (id, info); }
    bool perform (const InvocationInfo& info) override { return main.perform (info); }

private:
    CMainComponent& main;
};

class TypedSettingsWindow : public DemoMainWindowTest
{
protected:
    static constexpr int addressBlock = 9;
    static constexpr int sacnRow = 5, artNetRow = 6, serialRow = 7;

    void SetUp() override
    {
        DemoMainWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        applicationCommands = std::make_unique<ApplicationCommands> (*window->getMainComponent());
        auto* menu = CMainMenu::getInstance();
        menu->registerAllCommandsForTarget (applicationCommands.get());
        menu->getCommandManager()->setFirstCommandTarget (applicationCommands.get());
        CSaveQuestion::setHandler ([this] { ++saveQuestions; return CSaveQuestion::no; });
    }

    // The Art-Net output running from the test's own console address, sending to the address given.
    static CArtNetInterface* artNetSendingTo (const juce::String& address)
    {
        auto* artNet = CEngine::getInstance()->getArtNetInterface();
        if (! artNet->bind (TestAddresses::console (addressBlock)))
            return nullptr;
        artNet->setAddress (address);
        artNet->setEnabled (true);
        return artNet;
    }

    // Clicks into the field, selects all it holds and types the text over it, as the operator would.
    static void typeInto (juce::TextEditor& field, const juce::String& text)
    {
        XdoTool::clickAt (field.getScreenBounds().getCentre());
        ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return field.hasKeyboardFocus (false); }));
        pressKey ("ctrl+a");
        XdoTool::run ({ "type", "--delay", "1", text });
        ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return field.getText() == text; })) << field.getText();
    }

    void TearDown() override
    {
        // The next show loads its own output settings; until then nothing goes to this test's addresses.
        CEngine::getInstance()->getArtNetInterface()->setEnabled (false);
        CSaveQuestion::setHandler ({});
        CMainMenu::getInstance()->getCommandManager()->setFirstCommandTarget (nullptr);
        DemoMainWindowTest::TearDown();
        applicationCommands = nullptr;
        CSettings::getInstance()->removeValue ("artnetOutput");
    }

    CSettingsView* settingsView()
    {
        auto& tabs = window->getMainComponent()->getWorkspaceTabs();
        return dynamic_cast<CSettingsView*> (tabs.getTabContentComponent (tabs.getNumTabs() - 1));
    }

    void clickInList (int row)
    {
        auto& list = settingsView()->getList();
        XdoTool::clickAt (list.getScreenPosition() + list.getRowPosition (row, true).getCentre());
    }

    // A point of the page where nothing lies: below its rows of controls.
    static void clickOnEmptyPage (juce::Component& page)
    {
        XdoTool::clickAt (page.getScreenPosition() + juce::Point<int> (300, 320));
    }

    // The tab bar just right of the last tab, where a click takes no focus and changes nothing.
    void clickBesideTheTabs()
    {
        auto& bar = window->getMainComponent()->getWorkspaceTabs().getTabbedButtonBar();
        const auto lastTab = bar.getTabButton (bar.getNumTabs() - 1)->getScreenBounds();
        XdoTool::clickAt ({ lastTab.getRight() + 60, lastTab.getCentreY() });
    }

    void clickFirstWorkspaceTab()
    {
        auto& bar = window->getMainComponent()->getWorkspaceTabs().getTabbedButtonBar();
        XdoTool::clickAt (bar.getTabButton (0)->getScreenBounds().getCentre());
    }

    static void pressKey (const char* key) { XdoTool::run ({ "key", "--clearmodifiers", key }); }

    // The output settings of the show file as last saved, once it holds what `matches` looks for.
    bool savedSettingsMatch (const std::function<bool (const juce::var&)>& matches)
    {
        return TestHelpers::pumpMessagesUntil ([&] { return matches (juce::JSON::parse (show)["settings"]); });
    }

    std::unique_ptr<ApplicationCommands> applicationCommands;
    int saveQuestions = 0;
};

// One way of leaving the field, given the page that shows it.
struct Leave
{
    const char* name;
    std::function<void (juce::Component& page)> leave;
};
} // namespace

TEST_F (TypedSettingsWindow, TheTypedArtNetAddressIsSentToHoweverTheFieldIsLeft)
{
    auto* artNet = artNetSendingTo (TestAddresses::address (addressBlock, 20));
    ASSERT_NE (nullptr, artNet);

    // Every address typed passes this one on its way; the console must never send to it.
    ArtNetTestListener atHalfTyped (TestAddresses::address (addressBlock, 2));
    ASSERT_TRUE (atHalfTyped.isBound());

    const std::vector<Leave> ways {
        { "Return", [] (auto&) { pressKey ("Return"); } },
        { "Tab", [] (auto&) { pressKey ("Tab"); } },
        { "a click on the empty page", [] (auto& page) { clickOnEmptyPage (page); } },
        { "a click on the field's label", [] (auto& page) { XdoTool::clickAt (page.getScreenPosition() + juce::Point<int> (40, 165)); } },
        { "a click beside the workspace tabs", [this] (auto&) { clickBesideTheTabs(); } },
        { "a click on another page of the list", [this] (auto&) { clickInList (serialRow); } },
        { "a click on another workspace tab", [this] (auto&) { clickFirstWorkspaceTab(); } },
        { "Save Project (Ctrl+S)", [] (auto&) { pressKey ("ctrl+s"); } },
        { "the question before a quit", [this] (auto&) { EXPECT_TRUE (window->askToSave()); } },
    };

    int host = 21;
    for (const auto& way : ways)
    {
        SCOPED_TRACE (way.name);
        const auto before = artNet->getAddress();
        const auto typed = TestAddresses::address (addressBlock, host++);
        ArtNetTestListener atTyped (typed);
        ASSERT_TRUE (atTyped.isBound());

        auto* page = showSettingsPage<CArtnetSettings> (artNetRow);
        ASSERT_NE (nullptr, page);
        auto& field = page->getAddressEditor();
        ASSERT_EQ (before, field.getText());
        ASSERT_NO_FATAL_FAILURE (typeInto (field, typed));
        EXPECT_EQ (before, artNet->getAddress()) << "taken while typed";

        const int questionsBefore = saveQuestions;
        way.leave (*page);
        ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return artNet->getAddress() == typed; }))
            << "the output still sends to " << artNet->getAddress();
        EXPECT_FALSE (atTyped.receive (TestDeadline::hangMs).bytes.empty()) << "nothing reached " << typed;

        if (juce::String (way.name).startsWith ("Save"))
        {
            EXPECT_TRUE (savedSettingsMatch ([&] (const juce::var& s) { return s["artnet"]["address"] == typed; }))
                << "the show was saved without the address shown";
        }
        if (juce::String (way.name).startsWith ("the question"))
        {
            EXPECT_EQ (questionsBefore + 1, saveQuestions) << "the typed address is a change of the show";
        }
    }
    EXPECT_TRUE (atHalfTyped.collect().empty()) << "sent to a half-typed address";
}

TEST_F (TypedSettingsWindow, EscapePutsBackTheAddressInUseAndNothingTypedIsSentTo)
{
    const auto inUse = TestAddresses::address (addressBlock, 20);
    auto* artNet = artNetSendingTo (inUse);
    ASSERT_NE (nullptr, artNet);
    const auto typed = TestAddresses::address (addressBlock, 21);
    ArtNetTestListener atTyped (typed);
    ASSERT_TRUE (atTyped.isBound());

    auto* page = showSettingsPage<CArtnetSettings> (artNetRow);
    ASSERT_NE (nullptr, page);
    auto& field = page->getAddressEditor();
    ASSERT_NO_FATAL_FAILURE (typeInto (field, typed));
    pressKey ("Escape");
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return field.getText() == inUse; })) << field.getText();

    // Left afterwards, the field has nothing typed to give.
    clickOnEmptyPage (*page);
    pressKey ("ctrl+s");
    EXPECT_TRUE (savedSettingsMatch ([&] (const juce::var& s) { return s["artnet"]["address"] == inUse; }));
    EXPECT_EQ (inUse, artNet->getAddress());
    EXPECT_TRUE (atTyped.collect().empty()) << "sent to the address put back";
}

TEST_F (TypedSettingsWindow, AClickInAnotherWindowOfTheConsoleEndsNoTyping)
{
    const auto inUse = TestAddresses::address (addressBlock, 20);
    auto* artNet = artNetSendingTo (inUse);
    ASSERT_NE (nullptr, artNet);
    // Typed up to its last digit, which then comes from the clipboard.
    const auto whole = TestAddresses::address (addressBlock, 25);
    const auto begun = TestAddresses::address (addressBlock, 2);
    ASSERT_EQ (whole, begun + "5");
    ArtNetTestListener atBegun (begun), atWhole (whole);
    ASSERT_TRUE (atBegun.isBound() && atWhole.isBound());

    auto* page = showSettingsPage<CArtnetSettings> (artNetRow);
    ASSERT_NE (nullptr, page);
    auto& field = page->getAddressEditor();
    ASSERT_NO_FATAL_FAILURE (typeInto (field, begun));

    // A window of the console's own beside the main window, as the field's menu of Cut, Copy, Paste opens
    // in one. The click goes through the framework's dispatch, which every window's listeners hear.
    juce::Component other;
    other.setBounds (window->getScreenX() + 20, window->getScreenY() + 20, 120, 90);
    other.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    other.setVisible (true);
    for (const int mods : { (int) juce::ModifierKeys::leftButtonModifier, 0 })
    {
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys (mods);
        other.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, { 60.0f, 45.0f },
                                           juce::ModifierKeys (mods), juce::MouseInputSource::defaultPressure,
                                           juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
    }
    TestHelpers::deliverPendingMessages();
    EXPECT_EQ (inUse, artNet->getAddress()) << "taken before it was finished";
    EXPECT_TRUE (field.hasKeyboardFocus (false));
    other.removeFromDesktop();

    juce::SystemClipboard::copyTextToClipboard ("5");
    pressKey ("End");
    pressKey ("ctrl+v");
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return field.getText() == whole; })) << field.getText();
    pressKey ("Return");
    EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return artNet->getAddress() == whole; })) << artNet->getAddress();
    EXPECT_FALSE (atWhole.receive (TestDeadline::hangMs).bytes.empty()) << "nothing reached " << whole;
    EXPECT_TRUE (atBegun.collect().empty()) << "sent to the address before the paste";
}

TEST_F (TypedSettingsWindow, TheTypedPriorityAndUniverseAreUsedHoweverTheTextBoxIsLeft)
{
    struct Box
    {
        const char* page;
        int row;
        std::function<juce::Slider* (juce::Component&)> slider;
        std::function<int()> used;
        std::function<int (const juce::var& settings)> saved;
        int firstValue;
    };
    auto* engine = CEngine::getInstance();
    const Box boxes[] = {
        { "sACN priority", sacnRow, [] (juce::Component& p) { return &dynamic_cast<CACNSettings&> (p).getPrioritySlider(); },
          [engine] { return (int) engine->getSACNInterface()->getPriority(); },
          [] (const juce::var& s) { return (int) s["sACN"]["priority"]; }, 150 },
        { "serial universe", serialRow, [] (juce::Component& p) { return &dynamic_cast<CSerialSettings&> (p).getUniverseSlider(); },
          [engine] { return engine->getSerialInterface()->getUniverse() + 1; },
          [] (const juce::var& s) { return (int) s["Serial"]["universe"] + 1; }, 2 },
    };
    const std::vector<Leave> ways {
        { "Return", [] (auto&) { pressKey ("Return"); } },
        { "Tab", [] (auto&) { pressKey ("Tab"); } },
        { "a click on the empty page", [] (auto& page) { clickOnEmptyPage (page); } },
        { "a click on another page of the list", [this] (auto&) { clickInList (artNetRow); } },
        { "another workspace tab (F1)", [] (auto&) { pressKey ("F1"); } },
        { "Save Project (Ctrl+S)", [] (auto&) { pressKey ("ctrl+s"); } },
        { "the question before a quit", [this] (auto&) { EXPECT_TRUE (window->askToSave()); } },
    };

    // The box of the page shown, opened with a click, with the value typed into it.
    auto typeIntoBox = [this] (const Box& box, int value) -> juce::Label*
    {
        juce::Component* page = box.row == sacnRow ? (juce::Component*) showSettingsPage<CACNSettings> (box.row)
                                                   : (juce::Component*) showSettingsPage<CSerialSettings> (box.row);
        if (page == nullptr)
            return nullptr;
        auto* textBox = ViewTestKit::findChildOfType<juce::Label> (*box.slider (*page));
        if (textBox == nullptr)
            return nullptr;
        XdoTool::clickAt (textBox->getScreenBounds().getCentre());
        if (! TestHelpers::pumpMessagesUntil ([&] { return textBox->getCurrentTextEditor() != nullptr; }))
            return nullptr;
        const auto typed = juce::String (value);
        // The box opens with its text selected: what is typed replaces it.
        XdoTool::run ({ "type", "--delay", "1", typed });
        const bool shown = TestHelpers::pumpMessagesUntil ([&] {
            auto* editor = textBox->getCurrentTextEditor();
            return editor != nullptr && editor->getText() == typed;
        });
        return shown ? textBox : nullptr;
    };

    for (const auto& box : boxes)
    {
        int value = box.firstValue;
        for (const auto& way : ways)
        {
            SCOPED_TRACE (juce::String (box.page) + ", left by " + way.name);
            auto* textBox = typeIntoBox (box, value);
            ASSERT_NE (nullptr, textBox) << "the text box did not open or did not show what was typed";
            EXPECT_NE (value, box.used()) << "taken while typed";

            auto* page = textBox->findParentComponentOfClass<COutputSettingsPage>();
            ASSERT_NE (nullptr, page);
            way.leave (*page);
            EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return box.used() == value; })) << "the output uses " << box.used();
            if (juce::String (way.name).startsWith ("Save"))
            {
                EXPECT_TRUE (savedSettingsMatch ([&] (const juce::var& s) { return box.saved (s) == value; }))
                    << "the show was saved without the value shown";
            }
            ++value;
        }

        SCOPED_TRACE (juce::String (box.page) + ", Escape");
        const int inUse = box.used();
        auto* textBox = typeIntoBox (box, value);
        ASSERT_NE (nullptr, textBox) << "the text box did not open or did not show what was typed";
        pressKey ("Escape");
        EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return ! textBox->isBeingEdited(); }));
        EXPECT_EQ (juce::String (inUse), textBox->getText());
        clickOnEmptyPage (*textBox->findParentComponentOfClass<COutputSettingsPage>());
        pressKey ("ctrl+s");
        EXPECT_TRUE (savedSettingsMatch ([&] (const juce::var& s) { return box.saved (s) == inUse; }));
        EXPECT_EQ (inUse, box.used());
    }
}
