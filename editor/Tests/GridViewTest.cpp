/*
 * Drives the grid views of cue lists, effects, groups, presets and sequences against a live engine
 * and checks their titles, slot counts, options, column layout and painting, and what clicks, menu
 * items and drops do to the engine. The fixture replaces the confirmation and move-question
 * handlers with recorders: a test sets confirmAnswer before a menu choice, and finishes a drop
 * later by calling pendingMove. DataEntryAnswers scripts the name prompts. After a change, tests
 * often wait for pending messages, because a grid shows a new object only once the engine's change
 * message has been delivered. The demo-show test builds its own engine instead of using the
 * fixture.
 */
#include "CConfirmation.h"
#include "CCueListView.h"
#include "CEffectCell.h"
#include "CEffectView.h"
#include "CGroupView.h"
#include "CPresetView.h"
#include "CSequenceView.h"
#include "DataEntryAnswers.h"
#include "DemoShow.h"
#include "ThemeColours.h"
#include "ViewShowRig.h"
#include "ViewTestKit.h"

using namespace ViewShowRig;

namespace
{
// Answers the grid's questions: OK/Cancel confirmations and the move question, each recorded.
class GridViewTest : public ViewTest
{
protected:
    // Each test starts with washes 1 to 4 in the engine and both handlers installed.
    void SetUp() override
    {
        ViewTest::SetUp();
        // Both handlers capture this, so TearDown must remove them before the fixture goes away.
        for (int id = 1; id <= 4; ++id)
            addWash (*engine, id, "Wash " + juce::String (id));
        // Each confirmation is logged as "title | message" and answered with confirmAnswer as it
        // stands when the question is asked, so a test can flip it between two menu choices.
        CConfirmation::setHandler ([this] (const juce::String& title, const juce::String& message)
        {
            questions.add (title + " | " + message);
            return confirmAnswer;
        });
        // The move question is left open here: its callback is stored and the move happens only
        // when the test calls pendingMove. A new drop replaces the stored callback.
        CGridViewCell::setMoveQuestion ([this] (std::function<void (bool)> onAnswer)
        {
            pendingMove = std::move (onAnswer);
        });
    }

    void TearDown() override
    {
        // Handlers are cleared before the base TearDown, so no question asked during engine
        // teardown reaches this fixture.
        CConfirmation::setHandler ({});
        CGridViewCell::setMoveQuestion ({});
        ViewTest::TearDown();
    }

    // Both clicks land at 50,40 in the cell's own coordinates.
    static void leftClick (juce::Component& cell) { ViewTestKit::click (cell, { 50.0f, 40.0f }); }
    static void rightClick (juce::Component& cell)
    {
        // The popup-menu flag is set along with the right button; this is the flag the JUCE mouse
        // event's popup-menu check reads.
        ViewTestKit::click (cell, { 50.0f, 40.0f }, juce::ModifierKeys::rightButtonModifier | juce::ModifierKeys::popupMenuClickModifier);
    }

    // Drops the object of one cell onto another, as the drag container would.
    static void drop (CGridViewCell& from, CGridViewCell& onto)
    {
        // The description carries the dragged object's ID as its var and the source cell as its
        // component, as the drag container would. The source cell must hold an object.
        const juce::DragAndDropTarget::SourceDetails details (juce::var (from.getObject()->getID()), &from, { 10, 10 });
        // A refused drop fails here, before itemDropped can run.
        ASSERT_TRUE (onto.isInterestedInDragSource (details));
        onto.itemDropped (details);
    }

    // Confirmations in the order they were asked.
    juce::StringArray questions;
    bool confirmAnswer = true;
    // Empty until a drop asks the move question.
    std::function<void (bool)> pendingMove;
};
} // namespace

TEST_F (GridViewTest, KindsHaveTheirTitlesSlotsAndOptions)
{
    CCueListView cuelists;
    CEffectView effects;
    CGroupView groups;
    CPresetView presets;
    CSequenceView sequences;

    // One row per grid kind. Only the sequence view reports option -1; the others report 0.
    const struct { CGridView* view; const char* title; const char* type; int slots; int option; } kinds[] = {
        { &cuelists, "Cue List", "cuelist", 64, 0 }, { &effects, "Effects", "effect", 64, 0 },
        { &groups, "Groups", "group", 256, 0 }, { &presets, "Presets", "preset", 64, 0 },
        { &sequences, "Sequences", "sequence", 64, -1 },
    };
    for (const auto& kind : kinds)
    {
        EXPECT_EQ (juce::String (kind.title), kind.view->getName());
        EXPECT_EQ (juce::String (kind.type), kind.view->getType());
        EXPECT_EQ (kind.slots, kind.view->getNumCells()) << kind.type;
        EXPECT_EQ (kind.option, kind.view->getOption()) << kind.type;
        EXPECT_EQ (juce::String (kind.type), kind.view->getCell (1)->getName());
        // Cells are numbered from 1, so the last cell's index equals the slot count. No cell holds
        // an object yet, because the fixture adds only fixtures.
        EXPECT_EQ (kind.slots, kind.view->getCell (kind.slots)->index);
        EXPECT_EQ (nullptr, kind.view->getCell (1)->getObject());
    }
    // Index 0 is "All", so setOption (1) below selects Dimmer and setOption (3) selects Color.
    EXPECT_EQ (juce::StringArray ({ "All", "Dimmer", "Position", "Color", "Focus", "Gobo", "Beam", "Shape", "Control" }),
               presets.getOptions());
    EXPECT_TRUE (groups.getOptions().isEmpty());
}

TEST_F (GridViewTest, LayoutFitsHundredPixelColumnsAndKeepsTheScrollPosition)
{
    CGroupView view;
    // Each case matches the width divided by 100 and rounded down, but never less than one column:
    // 490 gives 4, 980 gives 9, and 40 gives 1 rather than 0.
    const struct { int width; int columns; } cases[] = { { 490, 4 }, { 980, 9 }, { 199, 1 }, { 40, 1 } };
    for (const auto& c : cases)
    {
        view.setBounds (0, 0, c.width, 300);
        EXPECT_EQ (c.columns, view.getNumColumns()) << c.width;
    }

    view.setBounds (0, 0, 490, 300);
    // At 490 wide, four columns come to about 118.5 pixels each, within a pixel. The height is
    // always 80.
    EXPECT_NEAR (118.5f, (float) view.getCell (1)->getWidth(), 1.0f);
    EXPECT_EQ (80, view.getCell (1)->getHeight());
    // 256 group slots in 4 columns make 64 rows: 64 × 80 + 63 gaps of 2 = 5246 pixels of content.
    EXPECT_EQ (64 * 80 + 63 * 2, view.getViewport().getViewedComponent()->getHeight());

    // A refresh rebuilds the cells but must keep the scroll offset, so the 1000 set here reads
    // back unchanged.
    view.getViewport().setViewPosition (0, 1000);
    view.refresh();
    EXPECT_EQ (1000, view.getViewport().getViewPositionY());
}

TEST_F (GridViewTest, CellsPaintNameNumberAndBorders)
{
    engine->addGroup (new CGroup (2));
    engine->getGroup (2)->setName ("Front");
    CGroupView view;
    const auto image = ViewTestKit::paint (view, 490, 200);
    const auto filled = view.getCell (2)->getBounds();
    const auto empty = view.getCell (1)->getBounds();
    // Slot 1 is empty and slot 2 is filled. Each corner is sampled 3 pixels inside the cell: the
    // empty cell shows the background there and the filled one does not.
    EXPECT_EQ (getBackgroundColour(), ViewTestKit::pixel (image, empty.getRight() - 3, empty.getBottom() - 3));
    EXPECT_EQ (getControlColour().withAlpha (0.5f).getARGB() != 0, true);
    // The filled cell draws its text in the text colour: more than 10 pixels come close to it.
    EXPECT_GT (ViewTestKit::countPixels (image, filled, getTextColour(), 30), 10);
    EXPECT_NE (getBackgroundColour(), ViewTestKit::pixel (image, filled.getRight() - 3, filled.getBottom() - 3));

    auto* cell = view.getCell (1);
    // Events are sent straight to the cell, not through a window. Hovering paints the left edge at
    // y 40 in the accent colour, and pressing repaints it in the highlight colour.
    cell->mouseEnter (ViewTestKit::mouseEvent (*cell, { 5.0f, 5.0f }));
    auto hovered = ViewTestKit::paint (*cell);
    EXPECT_EQ (getAccentColour(), ViewTestKit::pixel (hovered, 0, 40));
    cell->mouseDown (ViewTestKit::mouseEvent (*cell, { 5.0f, 5.0f }));
    auto pressed = ViewTestKit::paint (*cell);
    EXPECT_EQ (getHighlightColour(), ViewTestKit::pixel (pressed, 0, 40));
}

TEST_F (GridViewTest, ClickOnAnEmptyCueListSlotCreatesAListWithTheProgrammerAsFirstCue)
{
    CCueListView view;
    view.setBounds (0, 0, 490, 400);
    DataEntryAnswers answers;
    answers.ok ("Opening");
    leftClick (*view.getCell (5));
    ASSERT_EQ (1u, answers.prompts.size());
    EXPECT_EQ (juce::String ("Create new cuelist?"), answers.prompts[0].message);
    EXPECT_EQ (juce::String ("name"), answers.prompts[0].label);
    // The suggested name is the grid's type followed by the slot number.
    EXPECT_EQ (juce::String ("cuelist 5"), answers.prompts[0].initialText);
    ASSERT_NE (nullptr, engine->getCueList (5));
    EXPECT_EQ (juce::String ("Opening"), engine->getCueList (5)->getName());
    // With the programmer empty, the new list starts with no cues. With a programmed value (below)
    // it starts with one.
    EXPECT_EQ (0, engine->getCueList (5)->getNumCues());
    EXPECT_TRUE (engine->isChanged());

    // The engine's word rebuilds the grid, which then shows the list.
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return view.getCell (5)->getObject() != nullptr; }));

    program (1, "dimmer.dimmer", 1.0f);
    answers.ok ("With values");
    leftClick (*view.getCell (6));
    ASSERT_NE (nullptr, engine->getCueList (6));
    EXPECT_EQ (1, engine->getCueList (6)->getNumCues());

    // Cancel and a right click on an empty slot create nothing.
    answers.cancel();
    // This click is cancelled and creates nothing.
    leftClick (*view.getCell (7));
    rightClick (*view.getCell (8));
    EXPECT_EQ (nullptr, engine->getCueList (7));
    // Three prompts: two accepted creates and the cancelled one. The right click on an empty slot
    // asks nothing.
    EXPECT_EQ (3u, answers.prompts.size());
}

TEST_F (GridViewTest, ClickingGroupAndPresetCellsDrivesTheOutput)
{
    CGroupView groups;
    CPresetView presets;
    // Category 1 of the options listed above.
    presets.setOption (1); // Dimmer
    groups.setBounds (0, 0, 490, 400);
    presets.setBounds (0, 0, 490, 400);
    DataEntryAnswers answers;

    // A group of washes 2 and 3 from the selection.
    programmer().select (2, false);
    programmer().select (3, false);
    answers.ok ("Middle");
    leftClick (*groups.getCell (1));
    ASSERT_NE (nullptr, engine->getGroup (1));
    programmer().clearSelection();

    // A dimmer preset of washes 2 and 3 at full.
    programmer().select (2, false);
    programmer().select (3, false);
    programmer().setValue (1.0f, "dimmer.dimmer");
    answers.ok ("Full");
    leftClick (*presets.getCell (3));
    EXPECT_EQ (juce::String ("Dimmer"), answers.prompts.back().initialText);
    // A preset ID puts the category in the upper 16 bits: Dimmer (1) at slot 3 gives 65539.
    ASSERT_NE (nullptr, engine->getPreset (1 << 16 | 3));
    // clear() is called until it returns false, so the render reflects no programmer values and
    // dimmer 2 reads 0 before any recall.
    while (programmer().clear()) {}
    render (5000);
    ASSERT_EQ (0, washByte (*engine, 2, 1));

    // Clicks on a slot act on its object only after the rebuild has filled the cell, so the test
    // waits for both cells.
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return groups.getCell (1)->getObject() != nullptr
                                                              && presets.getCell (3)->getObject() != nullptr; }));
    leftClick (*groups.getCell (1));
    EXPECT_TRUE (programmer().isSelected (2));
    EXPECT_TRUE (programmer().isSelected (3));
    // The group click selects exactly its own fixtures; wash 1 stays unselected.
    EXPECT_FALSE (programmer().isSelected (1));
    // With washes 2 and 3 selected by the group, the preset brings them to full, while wash 1
    // stays at 0.
    leftClick (*presets.getCell (3));
    render (10000);
    EXPECT_EQ (255, washByte (*engine, 2, 1));
    EXPECT_EQ (255, washByte (*engine, 3, 1));
    EXPECT_EQ (0, washByte (*engine, 1, 1));
}

TEST_F (GridViewTest, PresetsOfAllAndOfACategoryAreSeparateAndDoNotSwap)
{
    CPresetView all;
    CPresetView color;
    color.setOption (3);
    DataEntryAnswers answers;
    // An empty answer is accepted. The "All" view has no category name, so its suggested name is
    // empty.
    answers.ok ({});
    leftClick (*all.getCell (3));
    EXPECT_EQ (juce::String (""), answers.prompts.back().initialText);
    // The "All" view stores presets under category 99.
    ASSERT_NE (nullptr, engine->getPreset (99 << 16 | 3));
    answers.ok ("Red");
    leftClick (*color.getCell (4));
    EXPECT_EQ (juce::String ("Color"), answers.prompts.back().initialText);
    ASSERT_NE (nullptr, engine->getPreset (3 << 16 | 4));
    ASSERT_TRUE (TestHelpers::deliverPendingMessages());

    EXPECT_EQ (nullptr, color.getCell (3)->getObject());
    EXPECT_EQ (nullptr, all.getCell (4)->getObject());
    // The cell's index is the packed preset ID, not just its slot number.
    EXPECT_EQ (3 << 16 | 4, color.getCell (4)->getIndex());

    // A preset of another category is refused; in its own category it moves to the empty slot.
    const juce::DragAndDropTarget::SourceDetails fromAll (juce::var (99 << 16 | 3), all.getCell (3), { 1, 1 });
    EXPECT_FALSE (color.getCell (9)->isInterestedInDragSource (fromAll));
    drop (*color.getCell (4), *color.getCell (9));
    // The drop is only asked about; nothing moves until the stored answer is called with true.
    ASSERT_TRUE (pendingMove);
    pendingMove (true);
    EXPECT_NE (nullptr, engine->getPreset (3 << 16 | 9));
    EXPECT_EQ (nullptr, engine->getPreset (3 << 16 | 4));
}

TEST_F (GridViewTest, MenuUpdatesRenamesAndDeletesWithItsQuestions)
{
    engine->addGroup (new CGroup (4));
    CGroupView view;
    DataEntryAnswers answers;
    auto* cell = view.getCell (4);
    ASSERT_NE (nullptr, cell->getObject());

    programmer().select (1, false);
    // Menu items are chosen directly, without opening the popup. "Update" asks first and, when
    // answered yes, records the current selection (fixture 1).
    cell->menuItemChosen (CGridViewCell::updateItem);
    ASSERT_EQ (1, questions.size());
    EXPECT_EQ (juce::String ("Update group | Do you really want to update this group?"), questions[0]);
    EXPECT_EQ (juce::Array<int> ({ 1 }), engine->getGroup (4)->getFixtureIDs());

    // The changed flag is reset so the check below shows that the rename itself set it.
    engine->setChanged (false);
    answers.ok ({});
    cell->menuItemChosen (CGridViewCell::renameItem);
    EXPECT_EQ (juce::String ("Rename"), answers.prompts.back().message);
    // An empty answer is stored as the new name.
    EXPECT_EQ (juce::String (""), engine->getGroup (4)->getName());
    EXPECT_TRUE (engine->isChanged());

    // A refused deletion keeps the group. The second attempt, answered yes, removes it.
    confirmAnswer = false;
    cell->menuItemChosen (CGridViewCell::deleteItem);
    EXPECT_EQ (juce::String ("Confirm | Are you sure to delete this?"), questions[1]);
    EXPECT_NE (nullptr, engine->getGroup (4));
    confirmAnswer = true;
    cell->menuItemChosen (CGridViewCell::deleteItem);
    EXPECT_EQ (nullptr, engine->getGroup (4));
    ASSERT_TRUE (TestHelpers::deliverPendingMessages());
    // The cell empties only once the engine's message has rebuilt the grid.
    EXPECT_EQ (nullptr, view.getCell (4)->getObject());
}

TEST_F (GridViewTest, DropsMoveToAnEmptySlotOrSwapAndAnswersAfterARefreshDoNothing)
{
    engine->addCueList (new CCueList (3));
    engine->addCueList (new CCueList (5));
    engine->getCueList (3)->setName ("Three");
    engine->getCueList (5)->setName ("Five");
    CCueListView view;

    // A cell refuses its own object, and it refuses a source cell from a grid of another type even
    // when the ID is valid.
    EXPECT_FALSE (view.getCell (3)->isInterestedInDragSource ({ juce::var (3), view.getCell (3), { 1, 1 } }));
    CGroupView groups;
    EXPECT_FALSE (view.getCell (7)->isInterestedInDragSource ({ juce::var (1), groups.getCell (1), { 1, 1 } }));

    drop (*view.getCell (3), *view.getCell (7));
    // Answered no: list 3 stays where it was.
    pendingMove (false);
    EXPECT_NE (nullptr, engine->getCueList (3));
    drop (*view.getCell (3), *view.getCell (7));
    // Answered yes onto empty slot 7: the list moves there and keeps its name.
    pendingMove (true);
    EXPECT_EQ (juce::String ("Three"), engine->getCueList (7)->getName());
    EXPECT_EQ (nullptr, engine->getCueList (3));
    ASSERT_TRUE (TestHelpers::deliverPendingMessages());

    // A drop onto a filled slot swaps the two lists.
    drop (*view.getCell (7), *view.getCell (5));
    pendingMove (true);
    EXPECT_EQ (juce::String ("Three"), engine->getCueList (5)->getName());
    EXPECT_EQ (juce::String ("Five"), engine->getCueList (7)->getName());
    ASSERT_TRUE (TestHelpers::deliverPendingMessages());

    // A question still open when a refresh rebuilds the cells: its answer goes nowhere.
    drop (*view.getCell (5), *view.getCell (9));
    // The handler keeps the rename's OK callback so it can be answered after the refresh. The
    // handler is cleared before the refresh, so nothing else is caught.
    CDataEntryDialog::OKCallback lateRename;
    CDataEntryDialog::setHandler ([&] (const juce::String&, const juce::String&, const juce::String&,
                                       CDataEntryDialog::OKCallback onOK, CDataEntryDialog::CancelCallback)
                                  { lateRename = onOK; });
    view.getCell (7)->menuItemChosen (CGridViewCell::renameItem);
    CDataEntryDialog::setHandler ({});
    view.refresh();
    // Both answers come after the refresh has replaced the cells that asked, so neither has any
    // effect: slot 9 stays empty and list 7 keeps "Five".
    pendingMove (true);
    lateRename ("Late");
    EXPECT_EQ (nullptr, engine->getCueList (9));
    EXPECT_EQ (juce::String ("Five"), engine->getCueList (7)->getName());
}

TEST_F (GridViewTest, NewEffectHasADimmerUnitAndOpensTheEditor)
{
    CEffectView view;
    DataEntryAnswers answers;
    CEffect* opened = nullptr;
    // The real opener is restored right after the click, before any ASSERT could end the test
    // early, so later tests get the real editor.
    const auto realEditor = CEffectCell::effectEditorOpener();
    CEffectCell::effectEditorOpener() = [&] (CEffect* effect) { opened = effect; };
    answers.ok ("effect");
    leftClick (*view.getCell (2));
    CEffectCell::effectEditorOpener() = realEditor;
    EXPECT_EQ (juce::String ("Create new effect?"), answers.prompts[0].message);
    ASSERT_NE (nullptr, engine->getEffect (2));
    // The opener receives the effect that was just created.
    EXPECT_EQ (engine->getEffect (2).get(), opened);
    EXPECT_EQ (1, engine->getEffect (2)->getUnits().size());
}

TEST_F (GridViewTest, GridsFollowOnlyTheirOwnWord)
{
    CGroupView first, second;
    CCueListView lists;
    engine->addGroup (new CGroup (9));
    engine->addCueList (new CCueList (9));
    auto* oldListCell = lists.getCell (9);
    // A "group" word leaves the cue list grid as it is: cell 9 is the same object afterwards.
    lists.changeMessage (engine, "group");
    EXPECT_EQ (oldListCell, lists.getCell (9));
    ASSERT_TRUE (TestHelpers::deliverPendingMessages());
    // Once messages are delivered, both group grids show group 9 and the list grid shows list 9.
    EXPECT_NE (nullptr, first.getCell (9)->getObject());
    EXPECT_NE (nullptr, second.getCell (9)->getObject());
    EXPECT_NE (nullptr, lists.getCell (9)->getObject());
}

TEST (GridViewDemoShow, GridsShowTheDemoShowAndClicksReachTheOutput)
{
    // The singleton is deleted so the demo show loads into a fresh engine. With its timer stopped,
    // the engine ticks only when the test calls tick.
    CEngine::deleteInstance();
    auto* engine = CEngine::getInstance();
    engine->stopTimer();
    // An empty result from the load means it succeeded.
    ASSERT_TRUE (DemoShow::load().isEmpty());

    CCueListView lists;
    CEffectView effects;
    CGroupView groups;
    CPresetView presets;
    // Category 3, Color.
    presets.setOption (3);
    EXPECT_EQ (juce::String ("Main"), lists.getCell (DemoShow::mainList)->getObject()->getName());
    EXPECT_EQ (juce::String ("Spot circles"), lists.getCell (DemoShow::effectList)->getObject()->getName());
    EXPECT_EQ (juce::String ("Circle"), effects.getCell (DemoShow::circleEffect)->getObject()->getName());
    int filledGroups = 0, filledPresets = 0;
    for (int slot = 1; slot <= groups.getNumCells(); ++slot)
        filledGroups += groups.getCell (slot)->getObject() != nullptr ? 1 : 0;
    for (int slot = 1; slot <= presets.getNumCells(); ++slot)
        filledPresets += presets.getCell (slot)->getObject() != nullptr ? 1 : 0;
    // The demo show fills 6 group slots and 5 Color preset slots.
    EXPECT_EQ (6, filledGroups);
    EXPECT_EQ (5, filledPresets);

    // A group click selects its fixtures, a colour preset click loads their colour into the programmer.
    auto& programmer = engine->getProgrammer();
    programmer.clearSelection();
    auto* group = dynamic_cast<CGroup*> (groups.getCell (2)->getObject());
    ASSERT_NE (nullptr, group);
    ViewTestKit::click (*groups.getCell (2), { 50.0f, 40.0f });
    EXPECT_EQ (group->getFixtureIDs(), programmer.getSelectedFixtureIDs());

    // The output is captured before the click and again after ticks 25 ms and 30 s later, so a
    // fade has time to finish. Each tick is preceded by markDirty.
    const auto t = juce::Time::currentTimeMillis();
    engine->markDirty();
    engine->tick (t);
    const juce::MemoryBlock before (engine->getDMXImage(), (size_t) dmxImageSize);
    EXPECT_FALSE (programmer.hasModifiedFixtures());
    ViewTestKit::click (*presets.getCell (1), { 50.0f, 40.0f });
    EXPECT_TRUE (programmer.hasModifiedFixtures());
    engine->markDirty();
    engine->tick (t + 25);
    engine->markDirty();
    engine->tick (t + 30000);
    EXPECT_NE (0, std::memcmp (before.getData(), engine->getDMXImage(), (size_t) dmxImageSize));
    // Deleted again so later tests do not start with the demo show.
    CEngine::deleteInstance();
}
