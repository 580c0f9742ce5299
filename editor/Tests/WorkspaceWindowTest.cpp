// Workspaces in a real window under the virtual X server, driven by mouse events through the window's
// peer as the X server's events arrive: dragging, resizing, snapping and closing panels, the "Add panel:"
// menu and the workspace tab menu, and an executer button let go over itself.
#include "CConfirmation.h"
#include "CCueList.h"
#include "CDataEntryDialog.h"
#include "CEngine.h"
#include "CExecuter.h"
#include "CExecuterView.h"
#include "CExecutersView.h"
#include "CPanelContentView.h"
#include "CPanelFactory.h"
#include "CPanelView.h"
#include "CTabbedView.h"
#include "CWorkSpaceView.h"
#include "EngineRig.h"
#include "ValueTestSupport.h"
#include "ViewTestKit.h"

#include <gtest/gtest.h>

using juce::Point;
using juce::String;
using ValueTestSupport::parse;

namespace
{
using Mods = juce::ModifierKeys;

// Mouse events handed to a window's peer, which passes them through the desktop's mouse source as it does
// with the events of the X server: clicks, drags, popup menus and bringing to front all take their real
// road.
struct Pointer
{
    static void send (juce::Component& window, Point<float> position, Mods mods)
    {
        auto* peer = window.getPeer();
        ASSERT_NE (nullptr, peer);
        Mods::currentModifiers = mods;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
    }

    // A point of a component, in its window's coordinates.
    static Point<float> at (juce::Component& c, Point<int> local)
    {
        return c.getTopLevelComponent()->getLocalPoint (&c, local).toFloat();
    }

    static void moveTo (juce::Component& window, Point<float> p) { send (window, p, {}); }

    static void click (juce::Component& window, Point<float> p, Mods button = Mods::leftButtonModifier)
    {
        moveTo (window, p);
        send (window, p, button);
        send (window, p, {});
        TestHelpers::deliverPendingMessages();
    }

    static void drag (juce::Component& window, Point<float> from, Point<float> to, Mods button = Mods::leftButtonModifier)
    {
        moveTo (window, from);
        send (window, from, button);
        for (int i = 1; i <= 8; ++i)
            send (window, from + (to - from) * ((float) i / 8.0f), button);
        send (window, to, {});
        TestHelpers::deliverPendingMessages();
    }
};

// The newest window on the desktop that is not the test's own: an open popup menu.
juce::Component* openMenu (juce::Component& own, juce::Component* besides = nullptr)
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
    {
        auto* c = desktop.getComponent (i);
        if (c != &own && c != besides && c->isShowing())
            return c;
    }
    return nullptr;
}

// The item of an open menu window with that text.
juce::Component* menuItem (juce::Component& menu, const String& text)
{
    for (auto* child : menu.getChildren())
        if (auto* handler = child->getAccessibilityHandler())
            if (handler->getTitle() == text)
                return child;
    return nullptr;
}

// Points at a menu item and clicks it, as an operator does: the menu takes clicks only a moment after it
// opened.
bool chooseFromMenu (juce::Component& own, const String& text, juce::Component* parentMenu = nullptr)
{
    juce::Component* menu = nullptr;
    if (! TestHelpers::pumpMessagesUntil ([&] { return (menu = openMenu (own, parentMenu)) != nullptr
                                                       && menuItem (*menu, text) != nullptr; }))
        return false;
    auto* item = menuItem (*menu, text);
    const auto p = item->getBounds().getCentre().toFloat();
    Pointer::moveTo (*menu, p);
    TestHelpers::pumpMessages (300);
    Pointer::moveTo (*menu, p + Point<float> (1.0f, 0.0f));
    Pointer::send (*menu, p, Mods::leftButtonModifier);
    Pointer::send (*menu, p, {});
    return TestHelpers::pumpMessagesUntil ([&] { return openMenu (own) == nullptr; });
}

class WorkspaceWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine = EngineRig::freshEngine();
        tabs = std::make_unique<CTabbedView>();
        tabs->loadWorkspaces (parse (R"({"workspace": [{"name": "Stage", "panel": [
            {"type": "executers", "option": 0, "bounds": "20 20 860 245"},
            {"type": "group", "option": 0, "bounds": "300 150 500 224"}]}]})"));
        tabs->setBounds (0, 0, 1200, 800);
        tabs->addToDesktop (0);
        tabs->setVisible (true);
        ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return tabs->isShowing(); }));
        tabs->toFront (true);
        TestHelpers::pumpMessages (50);
        CConfirmation::setHandler ([] (const String&, const String&) { return true; });
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        CConfirmation::setHandler ({});
        CDataEntryDialog::setHandler ({});
        Mods::currentModifiers = {};
        tabs.reset();
        TestHelpers::deliverPendingMessages();
        CEngine::deleteInstance();
    }

    CWorkSpaceView& workspace() { return *tabs->getWorkspace (tabs->getCurrentTabIndex()); }
    CPanelView& panel (int i) { return *workspace().getPanels()[i]; }

    CEngine* engine = nullptr;
    std::unique_ptr<CTabbedView> tabs;
};
} // namespace

TEST_F (WorkspaceWindow, PanelsAreDraggedResizedSnappedAndClosed)
{
    auto& window = *tabs;
    auto& bank = panel (0);
    ASSERT_EQ (juce::Rectangle<int> (20, 20, 860, 245), bank.getBounds());
    auto& group = panel (1);

    // A click inside the panel behind, on its content, brings it to the front; it is saved last.
    Pointer::click (window, Pointer::at (bank, { 100, 100 }));
    EXPECT_EQ (&bank, workspace().getPanels().getLast());
    EXPECT_EQ (String ("executers"), juce::var (workspace().toJSON())["panel"][1]["type"].toString());

    engine->setChanged (false);
    Pointer::drag (window, Pointer::at (bank, { 100, 15 }), Pointer::at (bank, { 150, 45 }));
    EXPECT_EQ (juce::Point<int> (70, 50), bank.getPosition());
    EXPECT_TRUE (engine->isChanged());

    // Dragged far off the top left, its header stays where it can be grabbed again.
    Pointer::drag (window, Pointer::at (bank, { 100, 15 }), Pointer::at (bank, { -3000, -3000 }));
    EXPECT_EQ (juce::Point<int> (CPanelView::minimumVisibleWidth - 860, 0), bank.getPosition());
    Pointer::drag (window, Pointer::at (bank, { 650, 15 }), Pointer::at (bank, { 750, 115 }));
    EXPECT_EQ (juce::Point<int> (CPanelView::minimumVisibleWidth - 860 + 100, 100), bank.getPosition());

    // The right border resizes; past the workspace's edge it stops there; never below the minimum.
    engine->setChanged (false);
    Pointer::drag (window, Pointer::at (bank, { 857, 120 }), Pointer::at (bank, { 957, 120 }));
    EXPECT_EQ (960, bank.getWidth());
    EXPECT_TRUE (engine->isChanged());
    Pointer::drag (window, Pointer::at (bank, { 957, 120 }), Pointer::at (bank, { 3000, 120 }));
    EXPECT_EQ (workspace().getWidth(), bank.getRight());
    Pointer::drag (window, Pointer::at (bank, { bank.getWidth() - 2, 120 }), Pointer::at (bank, { 10, 120 }));
    EXPECT_EQ (CPanelView::minimumWidth, bank.getWidth());

    // The window shrinks until the bank's bottom is near the workspace's: it snaps 20 px above it.
    const int bottom = bank.getBottom();
    engine->setChanged (false);
    tabs->setSize (1200, tabs->getTabBarDepth() + bottom + 10);
    EXPECT_EQ (workspace().getHeight() - 20, bank.getBottom());
    EXPECT_TRUE (engine->isChanged());

    // "X" closes after the confirmation.
    engine->setChanged (false);
    auto* close = ViewTestKit::findChild (group, "X");
    Pointer::click (window, Pointer::at (*close, { 12, 12 }));
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return workspace().getPanels().size() == 1; }));
    EXPECT_TRUE (engine->isChanged());
}

TEST_F (WorkspaceWindow, AReopenedWorkspaceDrawsItsPanelsAsTheyWereBeforeTheSave)
{
    auto& window = *tabs;
    auto& bank = panel (0);
    // A grid without options added from the menu, and the bank stretched by its border down to the
    // workspace's bottom edge, where the resizer stops it.
    workspace().addPanel (new CPanelView (CPanelFactory::createContent ("group")), { 600, 420 });
    Pointer::drag (window, Pointer::at (bank, { 80, bank.getHeight() - 2 }), Pointer::at (bank, { 80, 2000 }));
    ASSERT_GT (bank.getHeight(), 245);

    // What each panel shows: where it lies and its option box.
    const auto drawn = [] (CTabbedView& view)
    {
        juce::StringArray panels;
        for (auto* frame : view.getWorkspace (0)->getPanels())
            panels.add (frame->getName() + " at " + frame->getBounds().toString() + ", options "
                        + (frame->getOptionBox().isVisible() ? "\"" + frame->getOptionBox().getText() + "\" of "
                                                                     + String (frame->getOptionBox().getNumItems())
                                                               : String ("none")));
        return panels;
    };
    TestHelpers::deliverPendingMessages();
    const auto beforeTheSave = drawn (window);

    auto* project = new juce::DynamicObject();
    const juce::var keep (project);
    window.saveWorkspaces (project);
    CTabbedView reopened;
    reopened.loadWorkspaces (keep);
    reopened.setBounds (window.getBounds());
    TestHelpers::deliverPendingMessages();
    EXPECT_EQ (beforeTheSave, drawn (reopened));
    // Off the bottom edge, as the workspace keeps every panel.
    EXPECT_EQ (workspace().getHeight() - CWorkSpaceView::bottomSnap, bank.getBottom());
}

TEST_F (WorkspaceWindow, AddPanelMenuPlacesTheNewPanelAtTheClick)
{
    auto& window = *tabs;
    auto& surface = workspace();
    // A left click or a right-button drag on the free surface opens nothing.
    Pointer::click (window, Pointer::at (surface, { 950, 600 }));
    Pointer::drag (window, Pointer::at (surface, { 950, 600 }), Pointer::at (surface, { 1000, 650 }),
                   Mods::rightButtonModifier);
    TestHelpers::pumpMessages (100);
    EXPECT_EQ (nullptr, openMenu (window));

    engine->setChanged (false);
    Pointer::click (window, Pointer::at (surface, { 120, 500 }), Mods::rightButtonModifier);
    ASSERT_TRUE (chooseFromMenu (window, "Executers"));
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return surface.getPanels().size() == 3; }));
    auto* added = surface.getPanels().getLast();
    EXPECT_EQ (juce::Rectangle<int> (120, 500, 860, 245), added->getBounds());
    EXPECT_NE (nullptr, dynamic_cast<CExecutersView*> (added->getContent()));
    EXPECT_TRUE (engine->isChanged());
}

TEST_F (WorkspaceWindow, WorkspacesAreAddedRenamedMovedAndDeletedFromTheirTabs)
{
    auto& window = *tabs;
    String answer;
    CDataEntryDialog::setHandler ([&] (const String&, const String&, const String&, CDataEntryDialog::OKCallback ok,
                                       CDataEntryDialog::CancelCallback) { ok (answer); });
    const auto rightClickTab = [&] (int index)
    {
        auto* button = tabs->getTabbedButtonBar().getTabButton (index);
        Pointer::click (window, Pointer::at (*button, button->getLocalBounds().getCentre()), Mods::rightButtonModifier);
    };

    answer = "Second";
    rightClickTab (0);
    ASSERT_TRUE (chooseFromMenu (window, "Add workspace"));
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return tabs->getNumTabs() == 2; }));
    EXPECT_EQ (juce::StringArray ({ "Stage", "Second" }), tabs->getTabNames());
    EXPECT_EQ (1, tabs->getCurrentTabIndex());

    answer = "Front of house";
    engine->setChanged (false);
    rightClickTab (1);
    ASSERT_TRUE (chooseFromMenu (window, "Rename..."));
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return tabs->getTabNames()[1] == "Front of house"; }));
    EXPECT_TRUE (engine->isChanged());

    rightClickTab (1);
    juce::Component* mainMenu = nullptr;
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return (mainMenu = openMenu (window)) != nullptr
                                                             && menuItem (*mainMenu, "Reposition") != nullptr; }));
    // Resting on "Reposition" opens its submenu.
    auto* reposition = menuItem (*mainMenu, "Reposition");
    const auto over = reposition->getBounds().getCentre().toFloat();
    for (int i = 0; i < 40 && juce::Desktop::getInstance().getNumComponents() < 3; ++i)
    {
        Pointer::moveTo (*mainMenu, over + Point<float> ((float) (i % 2) * 3.0f, 0.0f));
        TestHelpers::pumpMessages (50);
    }
    ASSERT_TRUE (chooseFromMenu (window, "Position 1", mainMenu));
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return tabs->getTabNames()[0] == "Front of house"; }));
    EXPECT_EQ (0, tabs->getCurrentTabIndex());

    engine->setChanged (false);
    rightClickTab (0);
    ASSERT_TRUE (chooseFromMenu (window, "Delete workspace"));
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return tabs->getNumTabs() == 1; }));
    EXPECT_EQ (juce::StringArray ({ "Stage" }), tabs->getTabNames());
    EXPECT_TRUE (engine->isChanged());
}

TEST_F (WorkspaceWindow, AnExecuterButtonLetGoOverItselfReleasesTheFlash)
{
    auto* list = new CCueList (1);
    engine->addCueList (list);
    list->fromJSON (parse (R"({"autoStart": false, "autoOff": false, "dimmer": 1, "cues": {"65536": {}}})"));
    auto& executer = *engine->getExecuter (1, 1).get();
    executer.setCueList (1);
    executer.setButtonMode (1, CExecuter::buttonFlash);
    TestHelpers::deliverPendingMessages();

    auto* bank = dynamic_cast<CExecutersView*> (panel (0).getContent());
    ASSERT_NE (nullptr, bank);
    auto& flash = bank->getExecuterViews()[0]->getButton (1);
    const auto centre = Pointer::at (flash, flash.getLocalBounds().getCentre());
    Pointer::moveTo (*tabs, centre);
    Pointer::send (*tabs, centre, Mods::leftButtonModifier);
    EXPECT_TRUE (list->isRunning());
    Pointer::send (*tabs, centre, {});
    EXPECT_FALSE (list->isRunning());
}

TEST_F (WorkspaceWindow, AHeaderMenuAnsweredAfterItsBankChangedDoesNothing)
{
    auto* bank = dynamic_cast<CExecutersView*> (panel (0).getContent());
    ASSERT_NE (nullptr, bank);
    auto& header = bank->getExecuterViews()[0]->getHeader();
    Pointer::click (*tabs, Pointer::at (header, { 20, 20 }), Mods::rightButtonModifier);
    juce::Component* menu = nullptr;
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return (menu = openMenu (*tabs)) != nullptr
                                                             && menuItem (*menu, "Button only") != nullptr; }));

    // The bank moves on while the menu is open: the header that opened it is gone.
    bank->setOption (1);
    TestHelpers::pumpMessages (100);
    if (auto* stillOpen = openMenu (*tabs))
        if (menuItem (*stillOpen, "Button only") != nullptr)
            chooseFromMenu (*tabs, "Button only");
    TestHelpers::deliverPendingMessages();
    EXPECT_FALSE (engine->getExecuter (1, 1)->isButtonOnly());
    EXPECT_FALSE (engine->getExecuter (2, 1)->isButtonOnly());
}
