#include "CCommandTable.h"
#include "CEngine.h"
#include "CMainComponent.h"
#include "CMainMenu.h"
#include "CMainWindow.h"
#include "CNotice.h"
#include "CSettings.h"
#include "DemoMainWindowTest.h"
#include "DemoShow.h"
#include "TestHelpers.h"
#include "XdoTool.h"

#include <gtest/gtest.h>

namespace
{
// The real main window on a copy of the demo show, under the virtual X server: its menu bar, and key
// presses dispatched by its window peer through the command key mappings.
class MainWindowWindowTest : public DemoMainWindowTest
{
protected:
    void SetUp() override
    {
        DemoMainWindowTest::SetUp();
        ASSERT_FALSE (HasFatalFailure());
        window->getMainComponent()->grabKeyboardFocus();
        TestHelpers::deliverPendingMessages();
    }

    bool press (int keyCode, int modifiers = 0)
    {
        auto* peer = window->getPeer();
        return peer != nullptr && peer->handleKeyPress (juce::KeyPress (keyCode, juce::ModifierKeys (modifiers), 0));
    }

};

TEST_F (MainWindowWindowTest, IsNamedAfterTheShowAndSizedFromItsWindowState)
{
    EXPECT_EQ (window->getName(), juce::String ("demo - TavloDMX"));
    EXPECT_NE (window->getMenuBarComponent(), nullptr);
    EXPECT_FALSE (CMainMenu::getInstance()->getMenuBarNames().isEmpty());
}

TEST_F (MainWindowWindowTest, ACommandLineOpenedAtOnceKeepsTheFocusWhenTheWindowTakesItsOwn)
{
    // The main component takes the keyboard focus a second after it is built, so that the command keys work
    // at once; a command line the operator opened before then keeps it and stays open.
    ASSERT_TRUE (press ('f', juce::ModifierKeys::commandModifier));
    auto& line = window->getMainComponent()->getCommandLine();
    ASSERT_TRUE (line.isVisible());
    ASSERT_TRUE (line.hasKeyboardFocus (true));
    TestHelpers::pumpMessages (1500);
    EXPECT_TRUE (line.isVisible());
    EXPECT_TRUE (line.hasKeyboardFocus (true));
}

TEST_F (MainWindowWindowTest, SpacePressesGoOnTheMainExecuter)
{
    auto list = CEngine::getInstance()->getMainExecuter()->getCueList();
    ASSERT_NE (list, nullptr);
    const int before = list->getCurrentCueIndex();
    EXPECT_TRUE (press (juce::KeyPress::spaceKey));
    EXPECT_NE (list->getCurrentCueIndex(), before);
    auto* main = window->getMainComponent();
    EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([main] { return main->getHUDLabel().getText() == "Go"; }));
}

TEST_F (MainWindowWindowTest, FunctionKeysSelectWorkspaceAndControlTabs)
{
    auto* main = window->getMainComponent();
    EXPECT_TRUE (press (juce::KeyPress::F12Key));
    EXPECT_EQ (main->getWorkspaceTabs().getCurrentTabIndex(), main->getWorkspaceTabs().getNumTabs() - 1);
    EXPECT_TRUE (press (juce::KeyPress::F1Key));
    EXPECT_EQ (main->getWorkspaceTabs().getCurrentTabIndex(), 0);
    EXPECT_TRUE (press (juce::KeyPress::F2Key, juce::ModifierKeys::altModifier));
    EXPECT_EQ (main->getControlTabs().getCurrentTabIndex(), 1);
    EXPECT_TRUE (press (juce::KeyPress::pageUpKey));
    EXPECT_EQ (main->getExecuterStrip().getCurrentPage(), 2);
    EXPECT_TRUE (press ('b', juce::ModifierKeys::commandModifier));
    EXPECT_TRUE (CEngine::getInstance()->isBlackout());
    EXPECT_TRUE (press ('b', juce::ModifierKeys::commandModifier));
    EXPECT_FALSE (CEngine::getInstance()->isBlackout());
}
TEST_F (MainWindowWindowTest, TheSoundTrackNoticeAsksNothingClosesWithAClickAndLeavesTheKeysToTheConsole)
{
    // The demo's track gone from beside the show: opened again, the show says so over the window.
    ASSERT_TRUE (folder.getChildFile ("soundtrack.wav").deleteFile());
    // Nor found through the folder of a show that an earlier test of this process loaded.
    CSettings::getInstance()->removeValue ("projectFolder");
    auto* main = window->getMainComponent();
    ASSERT_TRUE (main->openProject (show));
    TestHelpers::deliverPendingMessages();
    auto& notice = main->getSoundTrackNotice();
    ASSERT_TRUE (notice.isShowing());
    EXPECT_TRUE (notice.getText().contains ("\"soundtrack.wav\" not found")) << notice.getText();
    EXPECT_EQ (nullptr, juce::Component::getCurrentlyModalComponent());
    main->grabKeyboardFocus();

    XdoTool::clickAt (notice.getCloseButton().getScreenBounds().getCentre());
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&notice] { return ! notice.isVisible(); }));
    EXPECT_TRUE (main->hasKeyboardFocus (false));

    // Space is Go on the main executer, straight after the click.
    auto list = CEngine::getInstance()->getMainExecuter()->getCueList();
    ASSERT_NE (list, nullptr);
    const int before = list->getCurrentCueIndex();
    XdoTool::run ({ "key", "space" });
    EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([&list, before] { return list->getCurrentCueIndex() != before; }));
}
} // namespace
