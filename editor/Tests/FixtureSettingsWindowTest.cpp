// Patching new fixtures from the fixture settings page in a real modal window: the new rows are added to
// the table's selection and the new fixtures reach the DMX bytes.
#include "CEngine.h"
#include "CFixtureSettings.h"
#include "CPatchDialog.h"
#include "DemoShow.h"
#include "EngineRig.h"
#include "TestHelpers.h"
#include "ViewTestKit.h"

#include <gtest/gtest.h>

namespace
{
juce::DialogWindow* findPatchWindow() { return ViewTestKit::findDialogWindow ("Patch"); }
} // namespace

TEST (FixtureSettingsWindow, PatchNewFixtureSelectsTheNewRowsAndTheyReachTheBytes)
{
    CEngine::deleteInstance();
    auto* engine = CEngine::getInstance();
    engine->stopTimer();
    ASSERT_TRUE (DemoShow::load().isEmpty());

    auto page = std::make_unique<CFixtureSettings>();
    page->setSize (800, 600);
    page->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    page->setVisible (true);
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return page->isShowing(); }));
    page->getTable().selectRow (0);

    page->buttonClicked (ViewTestKit::findChildOfType<juce::TextButton> (*page));
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([] { return findPatchWindow() != nullptr && findPatchWindow()->isShowing(); }));
    juce::Component::SafePointer<juce::DialogWindow> window (findPatchWindow());
    auto* dialog = ViewTestKit::findChildOfType<CPatchDialog> (*window);
    ASSERT_NE (dialog, nullptr);

    dialog->profileBox.setSelectedId (DemoShow::dimmerProfile, juce::sendNotificationSync);
    dialog->idEditor.setText ("40");
    dialog->quantityEditor.setText ("3");
    dialog->universeEditor.setText ("3");
    dialog->addressEditor.setText ("20");
    dialog->patchButton.triggerClick();
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return window == nullptr; }));
    TestHelpers::deliverPendingMessages();

    // The row selected before stays selected; the three new ones join it.
    juce::Array<int> selected;
    for (const auto& fixture : page->getSelectedFixtures())
        selected.add (fixture->getID());
    EXPECT_EQ (juce::Array<int> ({ 1, 40, 41, 42 }), selected);

    EngineRig::setDimmer (41, 180);
    engine->tick (1000);
    EXPECT_EQ (180, engine->getUniverseOutput (2)[20]);

    page->removeFromDesktop();
    page.reset();
    CEngine::deleteInstance();
}
