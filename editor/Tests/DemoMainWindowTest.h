#pragma once

#include "CEngine.h"
#include "CMainComponent.h"
#include "CMainMenu.h"
#include "CMainWindow.h"
#include "CNotice.h"
#include "DemoShow.h"
#include "TestHelpers.h"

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

    juce::File folder, show;
    std::unique_ptr<CMainWindow> window;
};
