// Workspaces and their tabs: the saved workspace part, through the project model and back, the bottom
// snap, the tab menu's entries and what each answer does.
#include "CConfirmation.h"
#include "CCueList.h"
#include "CDataEntryDialog.h"
#include "CEngine.h"
#include "CPanelContentView.h"
#include "CPanelView.h"
#include "CTabbedView.h"
#include "CWorkSpaceView.h"
#include "EngineRig.h"
#include "ValueTestSupport.h"
#include "ViewTestKit.h"

#include <gtest/gtest.h>

using juce::String;
using ValueTestSupport::parse;

namespace
{
// One line per menu entry: its text, "+" when ticked, "-" when disabled; a submenu's entries follow
// indented.
juce::StringArray describe (const juce::PopupMenu& menu, const String& indent = {})
{
    juce::StringArray lines;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        auto& item = it.getItem();
        if (item.isSeparator)
            continue;
        // The item ID is added only when nonzero, so a submenu's parent such as "Reposition" has
        // none, while a ticked, disabled first position reads "Position 1+- 1".
        lines.add (indent + item.text + (item.isTicked ? "+" : "") + (item.isEnabled ? "" : "-")
                   + (item.itemID != 0 ? " " + String (item.itemID) : String()));
        // Submenu entries recurse with two more spaces of indent and follow their parent's line in
        // order.
        if (item.subMenu != nullptr)
            lines.addArray (describe (*item.subMenu, indent + "  "));
    }
    return lines;
}

// Three workspaces: the second has an empty name and a panel carrying an extra "header" field that
// the round trip expects back, the third has no panels, and "currentWorkspace": 1 selects the
// second tab.
const char* const threePanels = R"({"workspace": [
    {"name": "Playback", "panel": [
        {"type": "executers", "option": 2, "bounds": "10 10 860 245"},
        {"type": "group", "option": 0, "bounds": "542 334 500 224"}]},
    {"name": "", "panel": [{"type": "a-later-panel", "option": 0, "bounds": "20 18 500 300", "header": "abc"}]},
    {"name": "Third", "panel": []}],
    "currentWorkspace": 1})";

class WorkSpaces : public ::testing::Test
{
protected:
    void SetUp() override { engine = EngineRig::freshEngine(); }
    void TearDown() override
    {
        // The handlers are cleared first, since a test's lambdas capture its locals and must not
        // outlive it.
        CDataEntryDialog::setHandler ({});
        CConfirmation::setHandler ({});
        // The tabs go and their pending messages are delivered while the engine still exists; only
        // then is the engine deleted.
        tabs.reset();
        TestHelpers::deliverPendingMessages();
        CEngine::deleteInstance();
    }

    CTabbedView& load (const String& json)
    {
        // Each call replaces the previous tab view, so one test can load several layouts in turn.
        tabs = std::make_unique<CTabbedView>();
        // Sized before loading, since loaded frames are fitted to this size (a frame at x 1350 is
        // pulled to 1200 minus the minimum visible width).
        tabs->setSize (1200, 800);
        tabs->loadWorkspaces (parse (json));
        TestHelpers::deliverPendingMessages();
        return *tabs;
    }

    // The workspace part alone, written into a fresh object that the var holds, as single-line
    // JSON, so two saves compare as strings and can be searched for a bounds text.
    String saved()
    {
        auto* project = new juce::DynamicObject();
        juce::var holder (project);
        tabs->saveWorkspaces (project);
        return juce::JSON::toString (holder, true);
    }

    // Answers the next data-entry prompt with the text (or cancels with a void var), remembering what
    // was asked.
    void answerPrompt (juce::var answer)
    {
        CDataEntryDialog::setHandler ([this, answer] (const String& message, const String&, const String& initial,
                                                      CDataEntryDialog::OKCallback ok, CDataEntryDialog::CancelCallback)
        {
            asked.add (message + " [" + initial + "]");
            // A void answer calls neither ok nor cancel, so the prompt simply goes unanswered.
            if (! answer.isVoid())
                ok (answer.toString());
        });
    }

    juce::StringArray tabNames() const { return tabs->getTabNames(); }

    CEngine* engine = nullptr;
    std::unique_ptr<CTabbedView> tabs;
    // Each prompt adds one entry, so asked[0] and asked[1] are the first and second prompts of a
    // test.
    juce::StringArray asked;
};
} // namespace

TEST_F (WorkSpaces, WorkspacePartRoundTripsThroughTheProjectModel)
{
    load (threePanels);
    EXPECT_EQ (juce::StringArray ({ "Playback", "Workspace", "Third" }), tabNames());
    EXPECT_EQ (1, tabs->getCurrentTabIndex());
    // The empty name is kept as empty even though the tab shows "Workspace".
    EXPECT_EQ (String(), tabs->getWorkspace (1)->getName());

    // A cue list gives the project model data beside the workspace part, so the reload checks that
    // both are read from the same text.
    auto* list = new CCueList (3);
    engine->addCueList (list);
    list->setName ("Front");

    // Saved with the model, as the project file holds them, then read into a fresh engine and tabs.
    auto* project = new juce::DynamicObject();
    juce::var holder (project);
    engine->toJSON (project, false);
    tabs->saveWorkspaces (project);
    // fileText is the whole project as a file would hold it; firstSave is the workspace part
    // alone, the baseline for after the reload.
    const auto fileText = juce::JSON::toString (holder);
    const auto firstSave = saved();

    // The old tabs go before a fresh engine replaces the old one.
    tabs.reset();
    engine = EngineRig::freshEngine();
    const auto reread = parse (fileText);
    ASSERT_TRUE (engine->fromJSON (reread));
    EXPECT_EQ (String ("Front"), engine->getCueList (3)->getName());
    tabs = std::make_unique<CTabbedView>();
    tabs->setSize (1200, 800);
    tabs->loadWorkspaces (reread);
    TestHelpers::deliverPendingMessages();
    // An equal save after the reload shows loading then saving loses nothing.
    EXPECT_EQ (firstSave, saved());
    EXPECT_TRUE (saved().contains ("\"header\": \"abc\""));
}

TEST_F (WorkSpaces, MissingOrBrokenWorkspaceListGivesOneEmptyTab)
{
    // An empty array, a string, a number, a missing key and an object each stand for a workspace
    // list that cannot be used.
    for (auto* json : { R"({"workspace": []})", R"({"workspace": "Stage"})", R"({"workspace": 4})", R"({})",
                        R"({"workspace": {"name": "x"}})" })
    {
        load (json);
        EXPECT_EQ (juce::StringArray ({ "Workspace Missing" }), tabNames()) << json;
        EXPECT_EQ (0, tabs->getWorkspace (0)->getPanels().size());
    }
    // currentWorkspace 9 is past the two workspaces, so the first tab is selected.
    load (R"({"workspace": [{"name": "a"}, {"name": "b"}], "currentWorkspace": 9})");
    EXPECT_EQ (0, tabs->getCurrentTabIndex());
}

TEST_F (WorkSpaces, FramesNearTheBottomSnapAboveIt)
{
    CWorkSpaceView workspace ((juce::var()));
    workspace.setSize (1000, 600);
    struct Case { juce::Rectangle<int> before; int newHeight; int expectedHeight; };
    // A frame whose bottom ends within a few pixels of the new bottom gets its bottom moved to 20
    // above it, keeping its top: 300 + 285 = 585 is 5 from 590, so the height becomes 570 - 300 =
    // 270; 500 + 150 = 650 against 640 would give 120, below the minimum, so it stays 150.
    const Case cases[] = {
        { { 0, 300, 400, 285 }, 590, 270 },    // 5 px from the new bottom: snapped 20 above it
        { { 0, 300, 400, 200 }, 590, 200 },    // 90 px away: left alone
        { { 0, 340, 400, 300 }, 590, 300 },    // 50 px below: left alone
        { { 0, 500, 400, 150 }, 640, 150 },    // would shrink below its minimum height: stays at it
        { { 0, 300, 400, 285 }, 600, 280 },    // growing to 600 from 570: bottom 585 becomes 580
        { { 0, 300, 400, 250 }, 600, 250 },    // bottom 550: 50 away
    };
    for (auto& c : cases)
    {
        // The start height is 570 for cases that end at 600, so their resize is a growth; the
        // others start at 600.
        workspace.setSize (1000, c.newHeight == 600 ? 570 : 600);
        // Added where a new frame fits, then put where the case wants it, as a drag would.
        auto* frame = new CPanelView (new CPanelContentView());
        workspace.addPanel (frame, {});
        frame->setBounds (c.before);
        workspace.setSize (1000, c.newHeight);
        EXPECT_EQ (c.expectedHeight, frame->getHeight()) << c.before.toString();
        // Only the height changes; the top stays where the case put it.
        EXPECT_EQ (c.before.getY(), frame->getY());
        engine->setChanged (false);
        // Closing asks for confirmation; answering yes removes the frame, so the next case starts
        // with an empty workspace.
        CConfirmation::setHandler ([] (const String&, const String&) { return true; });
        workspace.closePanel (frame);
    }
}

TEST_F (WorkSpaces, FramesLaidOutFirstAtAnotherSizeReturnAndAreSavedWhereTheFilePutThem)
{
    // Near the right and bottom edges of a large window, as the window restored after the first layout
    // shows them; the group is an unknown kind, saved back from its own object.
    load (R"({"workspace": [{"name": "Stage", "panel": [
        {"type": "group", "option": 0, "bounds": "1350 200 500 300"},
        {"type": "group", "option": 0, "bounds": "100 745 500 300"},
        {"type": "a-later-panel", "bounds": "1400 10 400 200"}]}]})");
    auto* workspace = tabs->getWorkspace (0);
    // Though laying out at 1200 by 800 pulled the frames into reach, the save still holds the
    // file's bounds.
    const auto firstSave = saved();
    EXPECT_TRUE (firstSave.contains ("\"1350 200 500 300\""));
    EXPECT_TRUE (firstSave.contains ("\"100 745 500 300\""));
    EXPECT_TRUE (firstSave.contains ("\"1400 10 400 200\""));

    // At the start size they are pulled into reach, but that is no move of theirs.
    EXPECT_EQ (1200 - CPanelView::minimumVisibleWidth, workspace->getPanels()[0]->getX());
    engine->setChanged (false);
    // At a size large enough for them, the frames return to the file's bounds, and neither that
    // nor a smaller size changes what is saved or marks the project changed.
    tabs->setSize (1920, 1080);
    EXPECT_EQ (juce::Rectangle<int> (1350, 200, 500, 300), workspace->getPanels()[0]->getBounds());
    EXPECT_EQ (juce::Rectangle<int> (1400, 10, 400, 200), workspace->getPanels()[2]->getBounds());
    EXPECT_EQ (firstSave, saved());
    tabs->setSize (1000, 700);
    EXPECT_EQ (firstSave, saved());
    EXPECT_FALSE (engine->isChanged());

    // Once the operator moves one, it is saved where it is, and a later size leaves it there.
    tabs->setSize (1920, 1080);
    auto& frame = *workspace->getPanels()[1];
    // A drag from (100, 15) to (130, 5) inside the frame moves it by (30, -10), from 100, 745 to
    // 130, 735.
    frame.mouseDown (ViewTestKit::mouseEvent (frame, { 100.0f, 15.0f }));
    frame.mouseDrag (ViewTestKit::mouseEvent (frame, { 130.0f, 5.0f }, juce::ModifierKeys::leftButtonModifier, 1,
                                              { 100.0f, 15.0f }, true));
    EXPECT_EQ (juce::Point<int> (130, 735), frame.getPosition());
    EXPECT_TRUE (engine->isChanged());
    // Resizing down and back does not undo the move: the moved frame is saved at its current
    // bounds, the untouched one still at the file's.
    tabs->setSize (1200, 800);
    tabs->setSize (1920, 1080);
    EXPECT_TRUE (saved().contains ("\"" + frame.getBounds().toString() + "\""));
    EXPECT_TRUE (saved().contains ("\"1350 200 500 300\""));
}

TEST_F (WorkSpaces, ANewPanelIsPlacedWhollyInsideTheWorkspace)
{
    CWorkSpaceView workspace ((juce::var()));
    workspace.setSize (1000, 600);
    struct Case { juce::Point<int> at; juce::Rectangle<int> size; juce::Point<int> expected; };
    // A frame is moved just enough to fit in 1000 by 600: at y 550 its 300 height ends at 850, so
    // y becomes 600 - 300 = 300; at x 900 its 500 width gives x 1000 - 500 = 500; one larger than
    // the workspace goes to 0, 0.
    const Case cases[] = {
        { { 100, 100 }, { 500, 300 }, { 100, 100 } },    // fits where it was asked for
        { { 100, 550 }, { 500, 300 }, { 100, 300 } },    // low: moved up until its bottom is in view
        { { 900, 100 }, { 500, 300 }, { 500, 100 } },    // far right: moved left
        { { 990, 590 }, { 500, 300 }, { 500, 300 } },    // the corner
        { { 300, 400 }, { 1200, 700 }, { 0, 0 } },       // larger than the workspace: its header in view
    };
    for (auto& c : cases)
    {
        auto* frame = new CPanelView (new CPanelContentView());
        frame->setSize (c.size.getWidth(), c.size.getHeight());
        workspace.addPanel (frame, c.at);
        EXPECT_EQ (c.expected, frame->getPosition()) << c.at.toString();
        // Placement moves the frame but never shrinks it.
        EXPECT_EQ (c.size.getWidth(), frame->getWidth());
        CConfirmation::setHandler ([] (const String&, const String&) { return true; });
        workspace.closePanel (frame);
    }
}

TEST_F (WorkSpaces, LoadingAndLayingOutLeaveTheProjectUnchangedWhileADragChangesIt)
{
    engine->setChanged (false);
    load (R"({"workspace": [{"name": "Stage", "panel": [
        {"type": "executers", "option": 0, "bounds": "10 10 860 245"},
        {"type": "group", "option": 0, "bounds": "900 700 500 90"},
        {"type": "group", "option": 0, "bounds": "-5000 -40 500 224"}]}]})");
    auto* workspace = tabs->getWorkspace (0);
    ASSERT_NE (nullptr, workspace);
    // The loaded frames were fitted into reach, and a window of another size lays them out again.
    EXPECT_EQ (0, workspace->getPanels()[2]->getY());
    // Two resizes and the pending messages still leave the project unchanged: layout alone is not
    // an edit.
    tabs->setSize (1400, 900);
    tabs->setSize (1100, 750);
    TestHelpers::deliverPendingMessages();
    EXPECT_FALSE (engine->isChanged());

    auto& frame = *workspace->getPanels()[0];
    // The drag adds (30, 10) to the frame at 10, 10, giving 40, 20, and marks the project changed.
    frame.mouseDown (ViewTestKit::mouseEvent (frame, { 100.0f, 15.0f }));
    frame.mouseDrag (ViewTestKit::mouseEvent (frame, { 130.0f, 25.0f }, juce::ModifierKeys::leftButtonModifier, 1,
                                              { 100.0f, 15.0f }, true));
    EXPECT_EQ (juce::Point<int> (40, 20), frame.getPosition());
    EXPECT_TRUE (engine->isChanged());
}

TEST_F (WorkSpaces, ClosingAPanelAsksFirst)
{
    load (threePanels);
    auto* workspace = tabs->getWorkspace (0);
    auto* frame = workspace->getPanels()[0];
    juce::StringArray questions;
    bool answer = false;
    // Records every question as "title: message" and answers with whatever answer holds at the
    // time.
    CConfirmation::setHandler ([&] (const String& title, const String& message)
    {
        questions.add (title + ": " + message);
        return answer;
    });

    engine->setChanged (false);
    // A refusal keeps both of the first workspace's panels and leaves the project unchanged.
    workspace->closePanel (frame);
    EXPECT_EQ (2, workspace->getPanels().size());
    EXPECT_FALSE (engine->isChanged());
    EXPECT_EQ (juce::StringArray ({ "Confirm: Are you sure to close this panel?" }), questions);

    answer = true;
    // No question is asked for a panel of another workspace, so the count stays at one.
    workspace->closePanel (tabs->getWorkspace (1)->getPanels()[0]);   // not one of this workspace's
    EXPECT_EQ (1, questions.size());
    workspace->closePanel (frame);
    EXPECT_EQ (1, workspace->getPanels().size());
    EXPECT_TRUE (engine->isChanged());
}

TEST_F (WorkSpaces, TabMenuOffersWhatTheNumberOfWorkspacesAllows)
{
    // With a single workspace the add entry has no ellipsis, there is no delete entry, and the
    // only position is ticked and disabled.
    load (R"({"workspace": [{"name": "only"}]})");
    EXPECT_EQ (juce::StringArray ({ "Add workspace 21", "Rename... 23", "Reposition", "  Position 1+- 1" }),
               describe (tabs->makeTabMenu (0)));

    load (threePanels);
    // With three, delete appears and the current tab's position (2) is ticked and disabled.
    EXPECT_EQ (juce::StringArray ({ "Add workspace... 21", "Delete workspace 22", "Rename... 23", "Reposition",
                                    "  Position 1 1", "  Position 2+- 2", "  Position 3 3" }),
               describe (tabs->makeTabMenu (1)));

    // A tab that holds no workspace (the settings view) has no menu.
    tabs->addTab ("Settings", juce::Colours::black, new juce::Component(), true);
    // Index 3 is the settings tab just added, which holds no workspace.
    EXPECT_EQ (0, tabs->makeTabMenu (3).getNumItems());

    // Eleven workspaces: the menu starts with delete, so the add entry is gone, and has delete,
    // rename and reposition plus eleven positions, 14 lines.
    String eleven = R"({"workspace": [)";
    for (int i = 0; i < 11; ++i)
        eleven << (i > 0 ? "," : "") << R"({"name": "w)" << i << "\"}";
    load (eleven + "]}");
    const auto lines = describe (tabs->makeTabMenu (4));
    EXPECT_EQ (String ("Delete workspace 22"), lines[0]);
    EXPECT_EQ (3 + 11, lines.size());
}

TEST_F (WorkSpaces, AddingRenamingMovingAndDeletingWorkspaces)
{
    load (threePanels);

    engine->setChanged (false);
    // An empty answer gives the name "workspace", which is also the prompt's initial text; the new
    // tab goes right after tab 1 and is selected.
    answerPrompt ("");
    tabs->handleTabMenuResult (1, CTabbedView::addWorkspace);
    EXPECT_EQ (juce::StringArray ({ "Playback", "Workspace", "workspace", "Third" }), tabNames());
    EXPECT_EQ (2, tabs->getCurrentTabIndex());
    EXPECT_EQ (String ("workspace"), tabs->getWorkspace (2)->getName());
    EXPECT_TRUE (engine->isChanged());
    EXPECT_EQ (String ("Enter workspace name below: [workspace]"), asked[0]);

    engine->setChanged (false);
    // A 31-character name is cut to 30 in both the tab and the workspace.
    answerPrompt (String::repeatedString ("n", 31));
    tabs->handleTabMenuResult (0, CTabbedView::renameWorkspace);
    EXPECT_EQ (String::repeatedString ("n", 30), tabNames()[0]);
    EXPECT_EQ (String::repeatedString ("n", 30), tabs->getWorkspace (0)->getName());
    EXPECT_EQ (String ("Enter new workspace name below: [Playback]"), asked[1]);
    EXPECT_TRUE (engine->isChanged());

    answerPrompt (juce::var());   // cancelled: nothing changes
    tabs->handleTabMenuResult (0, CTabbedView::renameWorkspace);
    EXPECT_EQ (String::repeatedString ("n", 30), tabNames()[0]);

    engine->setChanged (false);
    auto* third = tabs->getWorkspace (3);
    // Result 1 is Reposition > Position 1: the fourth tab moves to the front and is selected.
    tabs->handleTabMenuResult (3, 1);   // Reposition > Position 1
    EXPECT_EQ (third, tabs->getWorkspace (0));
    EXPECT_EQ (0, tabs->getCurrentTabIndex());
    EXPECT_TRUE (engine->isChanged());

    bool confirm = false;
    CConfirmation::setHandler ([&] (const String&, const String& message)
    {
        EXPECT_EQ (String ("Are you sure to close this workspace?"), message);
        return confirm;
    });
    // The handler refuses, so all four tabs remain.
    tabs->handleTabMenuResult (3, CTabbedView::deleteWorkspace);
    EXPECT_EQ (4, tabs->getNumTabs());

    confirm = true;
    engine->setChanged (false);
    tabs->handleTabMenuResult (3, CTabbedView::deleteWorkspace);   // the last one: the one before shows
    EXPECT_EQ (3, tabs->getNumTabs());
    EXPECT_EQ (2, tabs->getCurrentTabIndex());
    EXPECT_TRUE (engine->isChanged());
    tabs->handleTabMenuResult (0, CTabbedView::deleteWorkspace);   // the first: the new first shows
    EXPECT_EQ (2, tabs->getNumTabs());
    EXPECT_EQ (0, tabs->getCurrentTabIndex());
}

TEST_F (WorkSpaces, AnswersForAWorkspaceThatIsGoneDoNothing)
{
    load (threePanels);
    // pending keeps a prompt's OK callback so it can be answered after the workspace it belongs to
    // is gone.
    CDataEntryDialog::OKCallback pending;
    CDataEntryDialog::setHandler ([&] (const String&, const String&, const String&, CDataEntryDialog::OKCallback ok,
                                       CDataEntryDialog::CancelCallback) { pending = ok; });

    tabs->handleTabMenuResult (2, CTabbedView::renameWorkspace);
    ASSERT_TRUE (pending != nullptr);
    CConfirmation::setHandler ([] (const String&, const String&) { return true; });
    tabs->handleTabMenuResult (2, CTabbedView::deleteWorkspace);
    // Tab 2 was deleted before the answer, so the late name changes nothing.
    pending ("late");
    EXPECT_EQ (juce::StringArray ({ "Playback", "Workspace" }), tabNames());

    // This prompt replaces pending; the project load below comes before its answer, so the late
    // answer adds no workspace.
    tabs->handleTabMenuResult (0, CTabbedView::addWorkspace);
    tabs->loadWorkspaces (parse (threePanels));   // a project load replaces every workspace
    pending ("late");
    EXPECT_EQ (juce::StringArray ({ "Playback", "Workspace", "Third" }), tabNames());

    // And the whole tab view gone.
    tabs->handleTabMenuResult (0, CTabbedView::renameWorkspace);
    // With the whole tab view destroyed, a late answer must still return without touching it.
    tabs.reset();
    pending ("late");
}

TEST_F (WorkSpaces, ValidNames)
{
    // Empty gives "workspace"; 30 characters stay as they are and 31 are cut to 30.
    EXPECT_EQ (String ("workspace"), CTabbedView::validWorkspaceName ({}));
    EXPECT_EQ (String::repeatedString ("x", 30), CTabbedView::validWorkspaceName (String::repeatedString ("x", 30)));
    EXPECT_EQ (String::repeatedString ("x", 30), CTabbedView::validWorkspaceName (String::repeatedString ("x", 31)));
}
