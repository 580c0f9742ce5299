// The programming views in real windows on the virtual display, driven by real keys and mouse moves through
// xdotool: the road of a programming gesture, the curve editor's handles, and the two dialogs' keys.
#include "CChangeDialog.h"
#include "CCommandLineView.h"
#include "CControlView.h"
#include "CEffectEditor.h"
#include "DemoShow.h"
#include "ProgrammingRig.h"
#include "XdoTool.h"

#include <gtest/gtest.h>

using ProgrammingRig::t0;

namespace
{
// Waits until the component's window has the X input focus and the component the keyboard focus.
bool focus (juce::Component& target)
{
    // Polls while messages are dispatched until both kinds of focus hold, and returns the pump's
    // answer so that the caller can assert on it.
    return TestHelpers::pumpMessagesUntil ([&target] {
        auto* peer = target.getPeer();
        // A window that has no peer yet or is not showing cannot take focus, so this poll only
        // waits for it to appear.
        if (peer == nullptr || ! target.isShowing())
            return false;
        // hasKeyboardFocus (false) asks about the component itself, so focus held by a child does
        // not count.
        if (! peer->isFocused() || ! target.hasKeyboardFocus (false))
        {
            // Focus is asked for again on every poll that finds either one missing, and the poll
            // still answers false, so the next round sees the result once the messages have been
            // dispatched.
            peer->grabFocus();
            target.grabKeyboardFocus();
            return false;
        }
        return true;
    });
}

// Types into a field of a dialog window with real keys. Without a window manager the keys reach the window
// under the pointer, so the pointer goes onto the field first.
void typeInto (juce::TextEditor& field, const juce::String& text)
{
    // The field's window must hold the focus before any key is sent.
    ASSERT_TRUE (focus (field));
    XdoTool::moveTo (field.getScreenBounds().getCentre());
    // The click puts the caret into the field under the pointer.
    XdoTool::run ({ "click", "1" });
    // Select-all and then BackSpace empty the field, so the typed text replaces whatever the
    // dialog showed; --clearmodifiers keeps held modifiers out of these keys.
    XdoTool::run ({ "key", "--clearmodifiers", "ctrl+a", "BackSpace" });
    XdoTool::run ({ "type", "--delay", "1", text });
    // Typing arrives asynchronously, so this waits for exactly the typed text; on failure the
    // message shows what did arrive.
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return field.getText() == text; })) << field.getText();
}

// The command line and a control page in one window, as the main window holds them.
struct Console : juce::Component
{
    // The command line is added hidden with addChildComponent, because it shows only when asked
    // to, while the page is visible from the start.
    Console()
    {
        addAndMakeVisible (page);
        addChildComponent (line);
        // Set after both children are added, so that resized lays them out.
        setBounds (50, 50, 900, 260);
    }
    void resized() override
    {
        // The line takes the top 50 pixels and the page starts 10 pixels below it.
        line.setBounds (0, 0, getWidth(), 50);
        page.setBounds (0, 60, getWidth(), 180);
    }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

    CCommandLineView line;
    CControlView page { 1 };
};

// Each test runs on an engine that holds the demo show, with the views in real desktop windows.
class ProgrammingWindow : public ValueTestSupport::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // An empty answer from the loader means the show was loaded.
        ASSERT_TRUE (DemoShow::load().isEmpty());
    }

    void TearDown() override
    {
        // A dialog that a failed test left open goes with its modal state.
        while (auto* modal = juce::ModalComponentManager::getInstance()->getModalComponent (0))
        {
            // The dialog ends with result 0, and the pumped messages let its callbacks run and its
            // window close before the next modal is looked for and before the engine goes.
            modal->exitModalState (0);
            TestHelpers::pumpMessages (20);
        }
        EngineTest::TearDown();
    }

    // What the dialogs answered; kept here, since a dialog left open answers at tear-down.
    int oks = 0, cancels = 0;
    // The unit handed to the effect editor's confirm callback; null until a dialog is confirmed.
    CEffectEditor::UnitPtr confirmed;

    // Looks inside each modal component in turn for a child of type T and returns the first found,
    // or null when no modal component holds one.
    template <class T>
    static T* modalOfType()
    {
        for (int i = 0; i < juce::ModalComponentManager::getInstance()->getNumModalComponents(); ++i)
            if (auto* modal = juce::ModalComponentManager::getInstance()->getModalComponent (i))
                if (auto* found = ViewTestKit::findChildOfType<T> (*modal))
                    return found;
        return nullptr;
    }
};
} // namespace

TEST_F (ProgrammingWindow, TypedSelectionKnobTurnOutputAndReleaseWithRealKeysAndMouse)
{
    // Style flags 0 give a bare window with no title bar.
    Console console;
    console.addToDesktop (0);
    console.setVisible (true);
    auto& programmer = engine->getProgrammer();

    console.line.show (CCommandLineView::selectFixtures);
    ASSERT_TRUE (focus (console.line.getEditor()));
    // Two fixtures are typed, and the expected selection below keeps the order in which they were
    // typed.
    XdoTool::run ({ "type", "--delay", "1", "31+21" });
    // Waiting for the text first keeps Return from overtaking the typed keys.
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return console.line.getEditor().getText() == "31+21"; }));
    XdoTool::run ({ "key", "Return" });
    // Return hands the selection on; the page shows parameter views only once that selection has
    // reached it.
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return console.page.getNumParameterViews() > 0; }));
    EXPECT_FALSE (console.line.isVisible());
    EXPECT_EQ (programmer.getSelectedFixtureIDs(), (juce::Array<int> { 31, 21 }));

    // The first view of this page is the dimmer, as the byte check below shows.
    auto* knob = console.page.getParameterView (0)->getKnob();
    const auto centre = knob->getScreenBounds().getCentre();
    // A press at the knob's centre, a drag upward in four steps to 60 pixels, then a release, so
    // the value rises.
    XdoTool::moveTo (centre);
    XdoTool::run ({ "mousedown", "1" });
    for (int dy : { 10, 20, 40, 60 })
        XdoTool::moveTo (centre - juce::Point<int> (0, dy));
    XdoTool::run ({ "mouseup", "1" });
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return programmer.hasModifiedFixtures() && knob->getValue() > 0.0; }));

    const int washDimmer = DemoShow::parAddress (21);
    engine->tick (t0);
    // The knob reads 0-100 and the byte is 0-255: a knob at 40 gives round (0.4 * 255) = 102.
    EXPECT_EQ (engine->getDMXImage()[washDimmer - 1], juce::roundToInt (knob->getValue() / 100.0 * 255.0));

    // The knob follows a value set through the programmer: 0.2 shows as 20 once a tick has
    // rendered it and the messages are delivered.
    programmer.setValue (0.2f, "dimmer.dimmer");
    engine->tick (t0 + 25);
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return knob->getValue() == 20.0; }));

    XdoTool::moveTo (centre);
    // A double click on the knob, two clicks 80 ms apart, releases the programmer's changes.
    XdoTool::run ({ "click", "--repeat", "2", "--delay", "80", "1" });
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return ! programmer.hasModifiedFixtures(); }));
    engine->tick (t0 + 50);
    // Once released, the dimmer drops back to 0.
    EXPECT_EQ (engine->getDMXImage()[washDimmer - 1], 0);
    // The window leaves the desktop before the console is destroyed at the end of scope.
    console.removeFromDesktop();
}

TEST_F (ProgrammingWindow, CurveHandlesDraggedWithTheMouseAndConfirmHandsTheUnitBack)
{
    // Confirm stores the unit handed back and cancel counts, both in fixture members that outlive
    // the dialog.
    CEffectEditor::show (nullptr, nullptr, "dimmer.dimmer", [this] (CEffectEditor::UnitPtr u) { confirmed = u; }, [this] { ++cancels; });
    auto* editor = modalOfType<CEffectEditor>();
    ASSERT_NE (editor, nullptr);
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return editor->isShowing(); }));
    auto unit = editor->getSelectedUnit();

    // The end handle of the ramp, dragged down to the middle: a ramp up to half.
    auto* last = editor->curveEditor->getDragPoints().back();
    // The handle sits on the editor's top right corner: grabbed at its part inside the editor.
    const auto from = last->getScreenBounds().getCentre() + juce::Point<int> (-3, 3);
    // Press, then a drag straight down in three steps to 50 pixels, then release.
    XdoTool::moveTo (from);
    XdoTool::run ({ "mousedown", "1" });
    for (int dy : { 10, 30, 50 })
        XdoTool::moveTo (from + juce::Point<int> (0, dy));
    XdoTool::run ({ "mouseup", "1" });
    // The drag is done once the curve's second point has come down below 0.7.
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return unit->getSettings().points[1].y < 0.7f; }));

    const auto curve = unit->getSettings();
    // Copied into vectors, the form that evaluate takes.
    const std::vector<juce::Point<float>> points (curve.points.begin(), curve.points.end());
    const std::vector<float> ratios (curve.ratios.begin(), curve.ratios.end());
    EXPECT_EQ (points.back().x, 1.0f);
    // A straight ramp from zero: halfway along it gives half its end value, so an end at 0.5 gives
    // 0.25 at x = 0.5.
    EXPECT_NEAR (VCurveEditorView::evaluate (0.5f, points, ratios), points.back().y * 0.5f, 0.01f);
    // The drag leaves the source on the first entry.
    EXPECT_EQ (editor->sourceBox.getSelectedId(), 1);

    const auto confirm = editor->okButton.getScreenBounds().getCentre();
    XdoTool::moveTo (confirm);
    XdoTool::run ({ "click", "1" });
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return confirmed != nullptr; }));
    // Confirm hands back the very unit that was edited, not a copy.
    EXPECT_EQ (confirmed, unit);
    EXPECT_EQ (cancels, 0);
}

TEST_F (ProgrammingWindow, TheChangeDialogConfirmsOnReturnAndCancelsOnEscape)
{
    auto& programmer = engine->getProgrammer();
    for (int id = DemoShow::firstPar; id < DemoShow::firstPar + 4; ++id)
        programmer.select (id);
    programmer.setValue (0.5f, "dimmer.dimmer");
    // Uses EXPECT rather than ASSERT, since gtest's ASSERT macros only work in a function that
    // returns void and this lambda returns the dialog.
    auto open = [&] {
        CChangeDialog::show (&programmer.collectChanges(), "dimmer.dimmer", programmer.getSelectedFixtures(),
                             [this] { ++oks; }, [this] { ++cancels; });
        auto* dialog = modalOfType<CChangeDialog>();
        EXPECT_NE (dialog, nullptr);
        return dialog;
    };

    auto* dialog = open();
    ASSERT_NE (dialog, nullptr);
    auto* target = dialog->getField (CChangeDialog::targetField);
    // A range as the target spreads it over the four selected fixtures in order: 0, 1/3, 2/3 and 1
    // of full.
    typeInto (*target, "0-100");
    // Return confirms the dialog.
    XdoTool::run ({ "key", "Return" });
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return oks == 1; }));
    auto change = [&] (int id) { return programmer.collectChanges().getChange (id, "dimmer.dimmer").get(); };
    EXPECT_NEAR (change (DemoShow::firstPar + 1)->getEndValue(), 1.0f / 3.0f, 1e-5f);
    EXPECT_EQ (change (DemoShow::firstPar + 3)->getEndValue(), 1.0f);

    dialog = open();
    ASSERT_NE (dialog, nullptr);
    // An Escape after typing cancels, so the 7 is never applied and the fourth fixture keeps its
    // end value of 1.
    typeInto (*dialog->getField (CChangeDialog::targetField), "7");
    XdoTool::run ({ "key", "Escape" });
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return cancels == 1; }));
    EXPECT_EQ (change (DemoShow::firstPar + 3)->getEndValue(), 1.0f);
    EXPECT_EQ (oks, 1);
}

TEST_F (ProgrammingWindow, AnEffectsUpdateOpensTheEditorOnThatEffect)
{
    // Effect 99 opens no editor.
    EXPECT_FALSE (CEffectEditor::showForEffect (99));
    // From here an update of an effect opens the editor on that effect.
    CEffectEditor::installAsEffectEditor();
    auto effect = engine->getEffect (DemoShow::circleEffect);
    ASSERT_NE (effect, nullptr);
    effect->update();
    auto* editor = modalOfType<CEffectEditor>();
    ASSERT_NE (editor, nullptr);
    EXPECT_TRUE (editor->isEffectMode());
    // One row for each of the effect's units, the first one selected.
    EXPECT_EQ (editor->getNumRows(), effect->getUnits().size());
    EXPECT_EQ (editor->getSelectedUnit(), effect->getUnits()[0]);
    auto* window = editor->findParentComponentOfClass<juce::DialogWindow>();
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getName(), juce::String ("Effect Editor"));
    window->exitModalState (1);
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([] { return modalOfType<CEffectEditor>() == nullptr; }));
    // Clears the opener so that effect updates in later tests open no editor.
    CEffect::setEditorOpener ({});
}

TEST_F (ProgrammingWindow, TheKnobMenuOpensTheEffectEditorAndTheTimingDialogOnTheSelection)
{
    auto& programmer = engine->getProgrammer();
    for (int id = DemoShow::firstPar; id < DemoShow::firstPar + 2; ++id)
        programmer.select (id);
    CControlView page (1);
    // The page needs a size for its parameter views to be laid out.
    page.setBounds (0, 0, 800, 160);
    auto* knob = page.getParameterView (0)->getKnob();
    ASSERT_EQ (page.getParameterView (0)->getParameterType(), juce::String ("dimmer.dimmer"));

    // "Effect..." on a parameter without an effect: a new unit for it, applied to the selection on Confirm.
    knob->menuItemChosen (CParameterKnob::effectItem);
    auto* editor = modalOfType<CEffectEditor>();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->targetButton.getButtonText(), juce::String ("dimmer.dimmer"));
    // Another source than the default first entry, set with a synchronous notification so the
    // editor takes it at once.
    editor->sourceBox.setSelectedId (8, juce::sendNotificationSync);
    editor->okButton.triggerClick();
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return programmer.hasModifiedFixtures(); }));
    auto top = engine->getFixture (DemoShow::firstPar)->getParameterValue ("dimmer.dimmer")->getTopChange();
    ASSERT_NE (top, nullptr);
    ASSERT_NE (top->getEffectUnit(), nullptr);
    EXPECT_EQ (top->getEffectUnit()->getSettings().points.size(), 4);
    engine->tick (t0);
    // With this source the running effect gives full output at t0, a byte of 255.
    EXPECT_EQ (engine->getDMXImage()[DemoShow::parAddress (DemoShow::firstPar) - 1], 255);

    // Opened again, it edits the running unit, which is not applied a second time.
    knob->menuItemChosen (CParameterKnob::effectItem);
    editor = modalOfType<CEffectEditor>();
    ASSERT_NE (editor, nullptr);
    // The second opening edits the unit already running instead of making a new one.
    EXPECT_EQ (editor->getSelectedUnit(), top->getEffectUnit());
    editor->cancelButton.triggerClick();
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([] { return modalOfType<CEffectEditor>() == nullptr; }));

    // "Timing..." opens the change dialog on the programmer's changes of the knob's parameter.
    programmer.setValue (0.4f, "dimmer.dimmer");
    knob->menuItemChosen (CParameterKnob::timingItem);
    auto* dialog = modalOfType<CChangeDialog>();
    ASSERT_NE (dialog, nullptr);
    // The programmer's 0.4 shows in percent with two decimals.
    EXPECT_EQ (dialog->getField (CChangeDialog::targetField)->getText(), juce::String ("40.00"));
    dialog->getField (CChangeDialog::fadeInField)->setText ("3");
    // The fade-in is applied to every selected fixture's change, as the second one shows.
    dialog->confirmButton->triggerClick();
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([] { return modalOfType<CChangeDialog>() == nullptr; }));
    EXPECT_EQ (programmer.collectChanges().getChange (DemoShow::firstPar + 1, "dimmer.dimmer")->getFadeInTime(), 3.0f);
}
