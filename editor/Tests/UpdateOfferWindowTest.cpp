// Runs under a virtual X server (CTest entries tavlo_window_tests_N): the version box is a real window.
#include "CCloudRequest.h"
#include "CEngine.h"
#include "CRequestPool.h"
#include "CSettings.h"
#include "CSettingsView.h"
#include "LocalHttpServer.h"
#include "TestAddresses.h"
#include "TestHelpers.h"
#include "ViewTestKit.h"

#include <gtest/gtest.h>

using juce::String;

TEST (UpdateOfferWindow, TheBoxOpensWithoutHoldingTheRequestAndCancelClosesIt)
{
    CEngine::getInstance()->stopTimer();
    LocalHttpServer server (TestAddresses::address (14, 2));
    ASSERT_TRUE (server.isBound());
    server.setReply ("version", LocalHttpServer::Reply::json (R"({"ret": 0, "msg": "3.4 is out", "url": "https://example.org/get"})"));
    CSettings::getInstance()->setValue (CCloudRequest::serviceSettingKey, server.getBaseAddress());

    auto view = std::make_unique<CSettingsView>();
    auto modalBox = [] { return dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent()); };
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return modalBox() != nullptr; }));

    auto* box = modalBox();
    EXPECT_EQ (String ("Update"), box->getName());
    EXPECT_TRUE (box->isShowing());
    juce::StringArray buttons;
    for (auto* child : box->getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            buttons.add (button->getButtonText());
    EXPECT_EQ (juce::StringArray ({ "OK", "Cancel" }), buttons);

    // The request's thread is free while the box waits for the operator.
    EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([] { return ! CRequestPool::getInstance()->isBusy(); }));

    // Project loads rebuild the view while the box is open; the box stays harmless.
    view.reset();
    auto* cancel = ViewTestKit::findChildOfType<juce::TextButton> (*box, [] (juce::TextButton& b) { return b.getButtonText() == "Cancel"; });
    ASSERT_NE (nullptr, cancel);
    cancel->triggerClick();
    EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return modalBox() == nullptr; }));
    // The dismissed box deletes itself on a later message; its window goes before the display does.
    EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([] { return juce::TopLevelWindow::getNumTopLevelWindows() == 0; }));

    CSettings::getInstance()->removeValue (CCloudRequest::serviceSettingKey);
    CEngine::deleteInstance();
}
