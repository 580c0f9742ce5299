// The grids and the cue list table in real windows: mouse events go in through the window's peer, so
// JUCE's own mouse source decides clicks and drags, the drag container carries the drag and the move
// question is a real alert window; Ctrl+C and Ctrl+V reach the table through a command manager.
#include "CCueListContentView.h"
#include "CGroupView.h"
#include "DataEntryAnswers.h"
#include "ViewShowRig.h"
#include "ViewTestKit.h"

#include <gtest/gtest.h>

namespace
{
juce::ModifierKeys leftButton() { return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier); }
juce::ModifierKeys rightButton() { return juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier); }

// A mouse event at the centre of a component (or an offset from it), delivered through the window's peer.
void peerMouse (juce::Component& window, juce::Component& at, juce::ModifierKeys mods, juce::Point<int> offset = {})
{
    const auto position = (at.getScreenBounds().getCentre() + offset - window.getScreenPosition()).toFloat();
    juce::ModifierKeys::currentModifiers = mods;
    window.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, mods,
                                        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                        juce::Time::currentTimeMillis());
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

void peerClick (juce::Component& window, juce::Component& at, juce::ModifierKeys button)
{
    peerMouse (window, at, {});
    peerMouse (window, at, button);
    peerMouse (window, at, {});
}

void showInWindow (juce::Component& view, int w, int h)
{
    view.setSize (w, h);
    view.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    view.setVisible (true);
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return view.isShowing() && view.getPeer() != nullptr; }));
}

juce::Component* newDesktopComponent (int before)
{
    auto& desktop = juce::Desktop::getInstance();
    return desktop.getNumComponents() > before ? desktop.getComponent (desktop.getNumComponents() - 1) : nullptr;
}

class GridWindowTest : public ViewShowRig::ViewTest {};
} // namespace

TEST_F (GridWindowTest, ClicksCreateAndTriggerMenusRenameAndADragRenumbers)
{
    for (int id = 1; id <= 3; ++id)
        ViewShowRig::addWash (*engine, id, "Wash " + juce::String (id));
    auto* group = new CGroup (1);
    group->setName ("Front");
    engine->addGroup (group);
    engine->getGroup (1)->activate();
    programmer().clearSelection();

    CGroupView view;
    showInWindow (view, 620, 400);
    DataEntryAnswers answers;

    // A click on an empty slot creates a group there from the selection.
    programmer().select (2, false);
    answers.ok ("Middle");
    peerClick (view, *view.getCell (2), leftButton());
    ASSERT_NE (nullptr, engine->getGroup (2));
    EXPECT_EQ (juce::Array<int> ({ 2 }), engine->getGroup (2)->getFixtureIDs());
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return view.getCell (2)->getObject() != nullptr; }));
    programmer().clearSelection();

    // A click on a filled slot selects its fixtures.
    peerClick (view, *view.getCell (2), leftButton());
    EXPECT_TRUE (programmer().isSelected (2));

    // A right click opens the menu; its second item renames.
    int before = juce::Desktop::getInstance().getNumComponents();
    answers.ok ("Centre");
    peerClick (view, *view.getCell (2), rightButton());
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return newDesktopComponent (before) != nullptr && newDesktopComponent (before)->isShowing(); }));
    auto* menu = newDesktopComponent (before);
    for (int i = 0; i < 2; ++i)
        menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return engine->getGroup (2)->getName() == "Centre"; }));
    EXPECT_EQ (juce::String ("Rename"), answers.prompts.back().message);

    // A drag of group 1 onto the empty slot 9, answered Yes in the real question window.
    peerMouse (view, *view.getCell (1), {});
    peerMouse (view, *view.getCell (1), leftButton());
    for (int step = 1; step <= 8; ++step)
        peerMouse (view, *view.getCell (1), leftButton(),
                   (view.getCell (9)->getScreenBounds().getCentre() - view.getCell (1)->getScreenBounds().getCentre()) * step / 8);
    EXPECT_TRUE (view.isDragAndDropActive());
    peerMouse (view, *view.getCell (9), {});
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([] { return dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent()) != nullptr; }));
    auto* question = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
    EXPECT_EQ (juce::String ("Confirm"), question->getName());
    question->exitModalState (1);
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return engine->getGroup (9) != nullptr; }));
    EXPECT_EQ (juce::String ("Front"), engine->getGroup (9)->getName());
    EXPECT_EQ (nullptr, engine->getGroup (1));
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return view.getCell (9)->getObject() != nullptr; }));
    juce::ModifierKeys::currentModifiers = {};
}

TEST_F (GridWindowTest, CueTableCopiesAndPastesWithCtrlCAndCtrlV)
{
    ViewShowRig::addWash (*engine, 1, "Wash 1");
    engine->addCueList (new CCueList (1));
    auto list = engine->getCueList (1);
    for (float level : { 0.3f, 0.6f })
    {
        program (1, "dimmer.dimmer", level);
        list->addNewCue();
        while (programmer().clear()) {}
    }
    list->setDimmer (1.0f);

    CCueListContentView view;
    view.setOption (1);
    juce::ApplicationCommandManager commands;
    commands.registerAllCommandsForTarget (&view);
    commands.getKeyMappings()->resetToDefaultMappings();
    view.addKeyListener (commands.getKeyMappings());
    showInWindow (view, 800, 300);

    // A real click on the first row selects it; the table takes the focus.
    auto* firstRow = view.getTable().getComponentForRowNumber (0);
    ASSERT_NE (nullptr, firstRow);
    peerClick (view, *firstRow, leftButton());
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return view.getTable().isRowSelected (0) && view.getTable().hasKeyboardFocus (true); }));

    auto press = [&] (juce::juce_wchar key)
    {
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys::ctrlModifier;
        view.getPeer()->handleKeyPress (juce::KeyPress (key, juce::ModifierKeys::ctrlModifier, 0));
        juce::ModifierKeys::currentModifiers = {};
        TestHelpers::deliverPendingMessages();
    };
    press ('c');
    list->goToCueIndex (1, 0.0f);
    press ('v');
    ASSERT_EQ (3, list->getNumCues());
    EXPECT_EQ (juce::String ("3"), list->getCue (2)->getNumberString());
    EXPECT_TRUE (view.getTable().isRowSelected (2));

    // A double click on the pasted row goes to it: the copy of the first cue brings its level back.
    auto* pastedRow = view.getTable().getComponentForRowNumber (2);
    peerClick (view, *pastedRow, leftButton());
    peerMouse (view, *pastedRow, leftButton());
    peerMouse (view, *pastedRow, {});
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return list->getCurrentCueIndex() == 2; }));
    render (1000);
    render (10000);
    EXPECT_EQ (77, ViewShowRig::washByte (*engine, 1, 1));
}
