// The layout's menus in a real window: a right click on the empty area opens "Add selected fixtures",
// which places the programmer's selected fixtures in a row from the click; a right click on a cell offers
// removing and spreading the selected cells.
#include "CConfirmation.h"
#include "CLayout.h"
#include "CLayoutView.h"
#include "ViewShowRig.h"
#include "ViewTestKit.h"

#include <gtest/gtest.h>

namespace
{
// The menu window that opened since the desktop held `before` components, or null.
juce::Component* openMenu (int before)
{
    auto& desktop = juce::Desktop::getInstance();
    return desktop.getNumComponents() > before ? desktop.getComponent (desktop.getNumComponents() - 1) : nullptr;
}

// Picks the n-th item (1-based) of the open menu with the keyboard, as an operator may.
void chooseItem (juce::Component& menu, int n)
{
    for (int i = 0; i < n; ++i)
        menu.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    menu.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
}

juce::ModifierKeys rightButton() { return juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier); }

void rightClick (juce::Component& target, juce::Point<float> at)
{
    target.mouseDown (ViewTestKit::mouseEvent (target, at, rightButton()));
    target.mouseUp (ViewTestKit::mouseEvent (target, at, rightButton()));
}
} // namespace

TEST (LayoutMenuWindow, PlacesTheSelectionThenRemovesFromACellsMenu)
{
    CEngine::deleteInstance();
    auto* engine = CEngine::getInstance();
    engine->stopTimer();
    ViewShowRig::addProfiles (*engine);
    for (int id = 1; id <= 3; ++id)
        ViewShowRig::addWash (*engine, id, "Wash " + juce::String (id));
    auto* layout = new CLayout (1);
    layout->addFixture (2, { 0, 0 });
    engine->addLayout (layout);
    for (int id : { 1, 2, 3 })
        engine->getProgrammer().select (id, false);

    auto view = std::make_unique<CLayoutView>();
    view->setOption (0);
    view->setSize (700, 400);
    view->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    view->setVisible (true);
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return view->isShowing(); }));
    auto& content = view->getContent();

    int before = juce::Desktop::getInstance().getNumComponents();
    rightClick (content, { 200.0f, 150.0f });
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return openMenu (before) != nullptr && openMenu (before)->isShowing(); }));
    chooseItem (*openMenu (before), 1);
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return layout->containsFixture (3); }));
    EXPECT_EQ (layout->getPosition (1), juce::Point<int> (200, 150));
    EXPECT_EQ (layout->getPosition (2), juce::Point<int> (0, 0));
    EXPECT_EQ (layout->getPosition (3), juce::Point<int> (255, 150));
    // No cell was selected, so the programmer keeps its selection.
    TestHelpers::deliverPendingMessages();
    EXPECT_EQ (engine->getProgrammer().getSelectedFixtureIDs(), juce::Array<int> ({ 1, 2, 3 }));

    // Select 1 and 3, then remove them through the menu of cell 1.
    ViewTestKit::click (*content.getCell (1), { 10.0f, 10.0f });
    ViewTestKit::click (*content.getCell (3), { 10.0f, 10.0f },
                        juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier));
    TestHelpers::deliverPendingMessages();
    CConfirmation::setHandler ([] (const juce::String&, const juce::String&) { return true; });
    before = juce::Desktop::getInstance().getNumComponents();
    rightClick (*content.getCell (1), { 10.0f, 10.0f });
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return openMenu (before) != nullptr && openMenu (before)->isShowing(); }));
    chooseItem (*openMenu (before), 1);
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return ! layout->containsFixture (1); }));
    EXPECT_FALSE (layout->containsFixture (3));
    EXPECT_TRUE (layout->containsFixture (2));
    EXPECT_EQ (content.getCells().size(), 1);

    CConfirmation::setHandler ({});
    view->removeFromDesktop();
    view.reset();
    CEngine::deleteInstance();
}
