#pragma once

#include "CEngine.h"
#include "CMainComponent.h"
#include "CMainMenu.h"
#include "CMainWindow.h"
#include "CNotice.h"
#include "CSettingsView.h"
#include "DemoShow.h"
#include "TestHelpers.h"
#include "XdoTool.h"

#include <gtest/gtest.h>

// The real main window on a copy of the demo show (its sound track beside it) in a folder of the test's own,
// under the virtual X server, with the console's commands registered as the application registers them.
class DemoMainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CMainMenu::deleteInstance();
        folder = TestHelpers::makeTemporaryFolder ("main-window");
        show = folder.getChildFile ("demo.dmx");
        ASSERT_TRUE (DemoShow::file().copyFileTo (show));
        ASSERT_TRUE (DemoShow::folder().getChildFile ("soundtrack.wav").copyFileTo (folder.getChildFile ("soundtrack.wav")));
        CNotice::setHandler ([] (CNotice::Kind, const juce::String&, const juce::String&) {});
        window = std::make_unique<CMainWindow> ("TavloDMX", show);
        CMainMenu::getInstance()->registerAllCommandsForTarget (window->getMainComponent());
        ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([this] { return window->isShowing(); }));
    }

    void TearDown() override
    {
        // Nothing of this show may still run or be queued when the next test starts.
        CEngine::getInstance()->allOff();
        TestHelpers::deliverPendingMessages();
        window = nullptr;
        TestHelpers::deliverPendingMessages();
        CMainMenu::deleteInstance();
        CNotice::setHandler ({});
        folder.deleteRecursively();
    }

    // The settings tab shown and the page of the row open, chosen with a click in the list as the operator
    // does (a real click: xdotool); null when it does not open.
    template <class Page>
    Page* showSettingsPage (int row)
    {
        auto& tabs = window->getMainComponent()->getWorkspaceTabs();
        tabs.setCurrentTabIndex (tabs.getNumTabs() - 1);
        auto* view = dynamic_cast<CSettingsView*> (tabs.getTabContentComponent (tabs.getNumTabs() - 1));
        if (view == nullptr || ! TestHelpers::pumpMessagesUntil ([view] { return view->isShowing(); }))
            return nullptr;
        if (auto* shown = dynamic_cast<Page*> (view->getPage()))
            return shown;
        auto& list = view->getList();
        XdoTool::clickAt (list.getScreenPosition() + list.getRowPosition (row, true).getCentre());
        Page* page = nullptr;
        TestHelpers::pumpMessagesUntil ([&] {
            page = dynamic_cast<Page*> (view->getPage());
            return page != nullptr && page->isShowing();
        });
        return page;
    }

    juce::File folder, show;
    std::unique_ptr<CMainWindow> window;
};
