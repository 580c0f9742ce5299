// The road of patching in real windows: a profile file imported through the dialog's Browse button,
// fixtures patched with the Patch button, the fixture list showing and selecting the new rows, and their
// output in the DMX bytes.
#include "CFixtureView.h"
#include "CPatchDialog.h"
#include "ThemeColours.h"
#include "ViewShowRig.h"
#include "ViewTestKit.h"

#include <gtest/gtest.h>

namespace
{
// Looked up again on every call, so a pump loop can wait for a window that only appears after
// show() has returned.
juce::DialogWindow* findPatchWindow() { return ViewTestKit::findDialogWindow ("Patch"); }
} // namespace

TEST (PatchRoadWindow, ImportPatchListAndOutput)
{
    // Deleting the singleton before getInstance gives the test an empty engine, and stopping its
    // timer leaves rendering to the explicit tick further down.
    CEngine::deleteInstance();
    auto* engine = CEngine::getInstance();
    engine->stopTimer();

    const auto folder = TestHelpers::makeTemporaryFolder ("patch-road");
    const auto file = folder.getChildFile ("wash.json");
    // Footprint 7 with parameters on channels 1 to 4, so each patched fixture takes 7 addresses
    // and channels 5 to 7 carry no parameter.
    ASSERT_TRUE (file.replaceWithText (R"({"cookie": "tavlodmx-profile", "version": "3.0", "brand": "Road",
        "model": "Wash 7", "footprint": 7, "parameters": [{"type": "dimmer.dimmer", "channel": 1},
        {"type": "color.red", "channel": 2}, {"type": "color.green", "channel": 3}, {"type": "color.blue", "channel": 4}]})"));
    // Both hooks are static: Browse then returns this file without a file chooser, and messages
    // land in errors instead of a box. They are cleared again at the end so later tests see the
    // normal behaviour.
    CPatchDialog::setProfileChooser ([file] { return file; });
    juce::StringArray errors;
    CPatchDialog::setMessageHandler ([&] (const juce::String& m) { errors.add (m); });

    // The list is put on the desktop as a real window so that rows, selection painting and
    // snapshots run as they would in the application.
    auto list = std::make_unique<CFixtureView>();
    list->setSize (900, 300);
    list->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    list->setVisible (true);
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return list->isShowing(); }));

    // What the fixture settings will do with the dialog's result: select the new fixtures.
    int firstPatched = 0;
    // Receives the first new fixture ID and the count, and selects IDs firstID to firstID +
    // quantity - 1, which is what the checks on the selection and on the DMX bytes rely on.
    CPatchDialog::show ([&] (int firstID, int quantity)
                        {
                            firstPatched = firstID;
                            for (int id = firstID; id < firstID + quantity; ++id)
                                engine->getProgrammer().select (id, true);
                        });
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([] { return findPatchWindow() != nullptr && findPatchWindow()->isShowing(); }));
    // A SafePointer becomes null when the dialog window is deleted, which is how the wait after
    // the Patch click knows the window has closed.
    juce::Component::SafePointer<juce::DialogWindow> window (findPatchWindow());
    EXPECT_TRUE (window->isCurrentlyModal());
    auto* dialog = ViewTestKit::findChildOfType<CPatchDialog> (*window);
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->profileBox.getText(), juce::String());

    // Browse reads the chosen file asynchronously, so the test waits until the name editor shows
    // the profile's model; the box then shows brand and model joined by ": ".
    dialog->browseButton.triggerClick();
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return dialog->nameEditor.getText() == "Wash 7"; }));
    EXPECT_EQ (dialog->profileBox.getText(), juce::String ("Road: Wash 7"));

    dialog->quantityEditor.setText ("3");
    dialog->universeEditor.setText ("2");
    dialog->addressEditor.setText ("10");
    dialog->patchButton.triggerClick();
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return window == nullptr; }));
    EXPECT_TRUE (errors.isEmpty());
    // The engine had no fixtures, so numbering starts at 1.
    EXPECT_EQ (firstPatched, 1);

    // The list shows the new fixtures, selected, with the selection fill on their rows.
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return list->getNumRows() == 3; }));
    // Messages still queued after the rows appear are handled before the selection and the painted
    // rows are checked.
    TestHelpers::deliverPendingMessages();
    EXPECT_EQ (engine->getProgrammer().getSelectedFixtureIDs(), juce::Array<int> ({ 1, 2, 3 }));
    EXPECT_EQ (list->getFixtureAt (2)->getName(), juce::String ("Wash 7 3"));
    const auto image = list->createComponentSnapshot (list->getLocalBounds());
    auto* row = list->getTable().getComponentForRowNumber (1);
    ASSERT_NE (row, nullptr);
    const int y = list->getLocalPoint (row, juce::Point<int> (0, 5)).y;
    // Pixel x 880 is near the right edge of the 900-wide list: a point 5 px into row 1 must differ
    // from y 290, which lies below the three rows, because the selected row has the selection
    // fill.
    EXPECT_NE (ViewTestKit::pixel (image, 880, y), ViewTestKit::pixel (image, 880, 290));

    // The programmer drives the new fixtures: their bytes at 2.10, 2.17 and 2.24.
    engine->getProgrammer().setValue (1.0f, "dimmer.dimmer");
    engine->getProgrammer().setValue (0.4f, "color.green");
    engine->markDirty();
    engine->tick (ViewShowRig::t0);
    // Addresses step by the footprint: 10, 10 + 7 = 17, 17 + 7 = 24. Dimmer is channel 1, giving
    // 255 at the address, and green is channel 3, giving 0.4 × 255 = 102 two bytes later.
    for (int address : { 10, 17, 24 })
    {
        EXPECT_EQ (ViewShowRig::dmxOf (*engine, 2, address), 255) << address;
        EXPECT_EQ (ViewShowRig::dmxOf (*engine, 2, address + 2), 102) << address;
    }
    // Address 31 is 24 + 7, the first channel after the third fixture, so nothing must be written
    // there.
    EXPECT_EQ (ViewShowRig::dmxOf (*engine, 2, 31), 0);

    // The window is taken off the desktop before the component is destroyed, and the static hooks
    // are reset before the engine goes.
    list->removeFromDesktop();
    list.reset();
    CPatchDialog::setProfileChooser ({});
    CPatchDialog::setMessageHandler ({});
    folder.deleteRecursively();
    CEngine::deleteInstance();
}
