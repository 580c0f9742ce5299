// The Art-Net page in the real main window, driven by real clicks and keys through xdotool as the operator
// does it: an adapter picked from the list, then an address typed into "IP Address:". The field must take
// the keyboard focus at the first click, keep the keys it types and edits with from the console's key map
// (the others reach their commands), and give the address to the output only when it is finished.
#include "CArtNetInterface.h"
#include "CArtnetSettings.h"
#include "CEngine.h"
#include "CMainComponent.h"
#include "CMainMenu.h"
#include "CMainWindow.h"
#include "CNotice.h"
#include "CSettings.h"
#include "CSettingsView.h"
#include "DemoMainWindowTest.h"
#include "DemoShow.h"
#include "PerformedCommands.h"
#include "TestAddresses.h"
#include "TestHelpers.h"
#include "ViewTestKit.h"
#include "XdoTool.h"

#include <gtest/gtest.h>

#include <typeinfo>
#include <vector>

namespace
{
class OutputSettingsWindowTest : public DemoMainWindowTest
{
protected:
    void SetUp() override
    {
        DemoMainWindowTest::SetUp();
        // Every command with its keys, the application object's too, each written down in place of performed.
        CMainMenu::getInstance()->registerAllCommandsForTarget (&commands);
        CMainMenu::getInstance()->getCommandManager()->setFirstCommandTarget (&commands);
    }

    void TearDown() override
    {
        CMainMenu::getInstance()->getCommandManager()->setFirstCommandTarget (nullptr);
        DemoMainWindowTest::TearDown();
        CSettings::getInstance()->removeValue ("artnetOutput");
    }

    // Opens the list with a click and clicks the item with this text, as the operator picks an adapter.
    static void pick (juce::ComboBox& box, const juce::String& text)
    {
        XdoTool::clickAt (box.getScreenBounds().getCentre());
        juce::Component* menu = nullptr;
        ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] {
            menu = juce::Component::getCurrentlyModalComponent();
            return menu != nullptr && menu->isShowing();
        })) << "the list did not open";

        int index = -1;
        for (int i = 0; i < box.getNumItems(); ++i)
            if (box.getItemText (i) == text)
                index = i;
        ASSERT_GE (index, 0);
        // The menu's children are its items, in order.
        auto* item = menu->getChildComponent (index);
        ASSERT_NE (item, nullptr);

        // A menu takes no click in its first quarter second: the operator clicks again until it closes.
        const juce::Component::SafePointer<juce::Component> open (menu);
        while (open != nullptr && open->isShowing())
        {
            XdoTool::clickAt (item->getScreenBounds().getCentre());
            TestHelpers::pumpMessagesUntil ([&] { return open == nullptr || ! open->isShowing(); }, 300);
        }
        ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return box.getText() == text; }));
    }

    PerformedCommands commands;
};
} // namespace

TEST_F (OutputSettingsWindowTest, TheAddressFieldTakesTheFirstClickAndTheKeysItTypesWith)
{
    const auto console = TestAddresses::console (13);
    const auto whole = TestAddresses::address (13, 25);

    auto* artNet = CEngine::getInstance()->getArtNetInterface();
    artNet->setAddress ({});
    artNet->setEnabled (true);

    auto* page = showSettingsPage<CArtnetSettings> (6);
    ASSERT_NE (page, nullptr) << "the Art-Net page did not open";
    // The test's own address stands in for an adapter of the machine.
    page->getChoice().addItem (console, 1000);
    pick (page->getChoice(), console);
    ASSERT_EQ (console, artNet->getAdapter());

    // The list's menu is a window of its own: a click on it takes the X focus from the main window, which
    // gets it back only with the operator's next click. Whether the main window had it back before the menu
    // closed depends on timing; another window that takes the focus the same way and goes makes it certain.
    {
        juce::Component menuLike;
        menuLike.setBounds (window->getScreenBounds().getRight() + 20, 100, 200, 100);
        menuLike.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        menuLike.setVisible (true);
        ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return menuLike.isShowing(); }));
        XdoTool::clickAt (menuLike.getScreenBounds().getCentre());
        ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([] { return juce::Component::getCurrentlyFocusedComponent() == nullptr; }))
            << "the main window kept the focus";
    }

    auto& field = page->getAddressEditor();
    XdoTool::clickAt (field.getScreenBounds().getCentre());
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return field.hasKeyboardFocus (false); }))
        << "the first click did not give the field the keyboard focus";

    // The focus event of the window coming back arrives after the click: the keys typed after it show
    // whether the field kept the focus.
    XdoTool::run ({ "type", "--delay", "1", whole });
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return field.getText() == whole; }))
        << "typed into the field: \"" << field.getText() << "\"; the focus is on "
        << (juce::Component::getCurrentlyFocusedComponent() != nullptr ? typeid (*juce::Component::getCurrentlyFocusedComponent()).name() : "nothing");
    EXPECT_EQ (juce::String(), artNet->getAddress()) << "taken before it was finished";

    // Keys the console maps, typed into the field: select all stays in it, the others reach their commands.
    XdoTool::run ({ "key", "--clearmodifiers", "ctrl+a", "ctrl+f", "ctrl+l", "F12" });
    // A key after them, which the field does use, tells that they have all been handled.
    XdoTool::run ({ "key", "End", "BackSpace" });
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return field.getText() == whole.dropLastCharacters (1); }))
        << field.getText();
    EXPECT_EQ ((std::vector<int> { CCommandTable::selectFixtures, CCommandTable::highlight, CCommandTable::settings }),
               std::vector<int> (commands.performed.begin(), commands.performed.end()));
    EXPECT_TRUE (field.hasKeyboardFocus (false));
    commands.performed.clear();

    // Return finishes the address and gives the keys back to the console.
    XdoTool::run ({ "type", "--delay", "1", whole.getLastCharacters (1) });
    XdoTool::run ({ "key", "Return" });
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return artNet->getAddress() == whole; })) << artNet->getAddress();
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return ! field.hasKeyboardFocus (false); }));

    // Leaving the field finishes it too.
    const auto other = TestAddresses::address (13, 26);
    XdoTool::clickAt (field.getScreenBounds().getCentre());
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return field.hasKeyboardFocus (false); }));
    XdoTool::run ({ "key", "End", "BackSpace" });
    XdoTool::run ({ "type", "--delay", "1", other.getLastCharacters (1) });
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return field.getText() == other; })) << field.getText();
    EXPECT_EQ (whole, artNet->getAddress());
    XdoTool::clickAt (page->getEnableToggle().getScreenBounds().getCentre());
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return artNet->getAddress() == other; })) << artNet->getAddress();
    EXPECT_TRUE (commands.performed.isEmpty());
}
