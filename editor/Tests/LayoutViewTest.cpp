// The layout panel: layouts made, removed, renamed and zoomed; fixtures placed, dragged, removed and
// spread, with every position stored; selection mirrored between the cells and the programmer; and each
// cell's colour and intensity following the DMX output.
#include "CConfirmation.h"
#include "CDataEntryDialog.h"
#include "CLayout.h"
#include "CLayoutView.h"
#include "ThemeColours.h"
#include "ViewShowRig.h"
#include "ViewTestKit.h"

#include <gtest/gtest.h>

namespace
{
// Stands in for the panel frame: keeps the option list and selects options as the frame would.
struct Frame : CPanelContentViewDelegate
{
    // The constructor makes this the content's delegate. The counter records each optionsChanged
    // call, and selectOption passes the index back to setOption.
    explicit Frame (CPanelContentView& c) : content (c) { content.delegate = this; }
    void optionsChanged() override { ++optionChanges; }
    void selectOption (int index) override { content.setOption (index); }
    CPanelContentView& content;
    int optionChanges = 0;
};

// Every test starts with wash fixtures 1 to 6 patched.
class LayoutViewTest : public ViewShowRig::ViewTest
{
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        for (int id = 1; id <= 6; ++id)
            ViewShowRig::addWash (*engine, id, "Wash " + juce::String (id));
    }

    void TearDown() override
    {
        // Resetting both handlers keeps a lambda that captures a test's locals from being called
        // after that test ends.
        CConfirmation::setHandler ({});
        CDataEntryDialog::setHandler ({});
        ViewTest::TearDown();
    }

    // A layout with the fixtures at the positions, shown in a laid-out view.
    CLayout* addLayout (std::initializer_list<std::pair<int, juce::Point<int>>> placed)
    {
        // Taking the engine's next ID numbers the layouts 1, 2, 3 in the order they are added,
        // which gives the option names "Layout N".
        auto* layout = new CLayout (engine->getNextLayoutID());
        for (const auto& [id, position] : placed)
            layout->addFixture (id, position);
        engine->addLayout (layout);
        return layout;
    }

    void show (CLayoutView& view, int option = 0)
    {
        view.setOption (option);
        // Painting at 600 by 400 lays out the view, so the cells and buttons have bounds.
        ViewTestKit::paint (view, 600, 400);
    }

    static juce::Point<int> positionOf (CLayout& layout, int id) { return layout.getPosition (id); }

    static void clickCell (CLayoutView& view, int id, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        auto* cell = view.getContent().getCell (id);
        ASSERT_NE (cell, nullptr);
        // The point 25, 10 lies inside the 50 by 50 cell. Delivering messages afterwards lets the
        // programmer receive the new selection.
        ViewTestKit::click (*cell, { 25.0f, 10.0f }, mods);
        TestHelpers::deliverPendingMessages();
    }
};
} // namespace

TEST_F (LayoutViewTest, ShowsTheLayoutOfItsOptionAndFollowsLayoutWords)
{
    addLayout ({ { 1, { 10, 20 } }, { 2, { 300, 40 } } });
    addLayout ({ { 3, { 0, 0 } } });
    CLayoutView view;
    Frame frame (view);
    EXPECT_EQ (view.getType(), juce::String ("layout"));
    EXPECT_EQ (view.getName(), juce::String ("Layouts"));
    EXPECT_EQ (view.getOptions(), juce::StringArray ({ "Layout 1", "Layout 2" }));
    // No option has been chosen yet, so the content shows no layout.
    EXPECT_EQ (view.getContent().getLayout(), nullptr);

    show (view);
    ASSERT_EQ (view.getContent().getCells().size(), 2);
    // At zoom 1 a cell's bounds are its stored position with a size of 50 by 50.
    EXPECT_EQ (view.getContent().getCell (2)->getBounds(), juce::Rectangle<int> (300, 40, 50, 50));
    EXPECT_EQ (view.getContent().getCell (1)->getTooltip(), juce::String ("1: 1.1"));
    EXPECT_EQ (view.newButton.getBounds(), juce::Rectangle<int> (300, 370, 95, 25));
    EXPECT_EQ (view.zoomOutButton.getBounds(), juce::Rectangle<int> (570, 40, 25, 25));

    view.setOption (1);
    ASSERT_EQ (view.getContent().getCells().size(), 1);
    // An option index beyond the layouts shows no cells instead of failing.
    view.setOption (5);
    EXPECT_TRUE (view.getContent().getCells().isEmpty());

    // Another panel adds a layout: the options are read again.
    view.setOption (0);
    addLayout ({});
    TestHelpers::deliverPendingMessages();
    // One added layout gives one optionsChanged call. The list grows to three, and layout 1, which
    // is still shown, keeps its two cells.
    EXPECT_EQ (frame.optionChanges, 1);
    EXPECT_EQ (view.getOptions().size(), 3);
    EXPECT_EQ (view.getContent().getCells().size(), 2);
}

TEST_F (LayoutViewTest, NewRemoveAndRenameEditTheLayoutsAndMarkTheShowChanged)
{
    CLayoutView view;
    Frame frame (view);
    ViewTestKit::paint (view, 600, 400);

    engine->setChanged (false);
    // The new layout becomes option 0 and the shown layout, and the project is marked changed.
    view.newButton.triggerClick();
    TestHelpers::deliverPendingMessages();
    ASSERT_EQ (engine->getLayouts().size(), 1);
    EXPECT_EQ (view.getOption(), 0);
    EXPECT_EQ (view.getContent().getLayout(), engine->getLayouts()[0]);
    EXPECT_TRUE (engine->isChanged());

    juce::String asked;
    // The handler stands in for the dialog: it records the prompt and the initial text, which is
    // the current name, and answers OK at once.
    CDataEntryDialog::setHandler ([&] (const juce::String& message, const juce::String&, const juce::String& initial,
                                       CDataEntryDialog::OKCallback onOK, CDataEntryDialog::CancelCallback)
                                  {
                                      asked = message + "|" + initial;
                                      onOK ("Front truss");
                                  });
    engine->setChanged (false);
    view.renameButton.triggerClick();
    TestHelpers::deliverPendingMessages();
    EXPECT_EQ (asked, juce::String ("Enter layout name below:|Layout 1"));
    EXPECT_EQ (engine->getLayouts()[0]->getName(), juce::String ("Front truss"));
    EXPECT_EQ (view.getOptions(), juce::StringArray ("Front truss"));
    EXPECT_TRUE (engine->isChanged());

    // Removing asks nothing.
    engine->setChanged (false);
    view.removeButton.triggerClick();
    TestHelpers::deliverPendingMessages();
    EXPECT_TRUE (engine->getLayouts().isEmpty());
    EXPECT_EQ (view.getContent().getLayout(), nullptr);
    EXPECT_TRUE (engine->isChanged());
}

TEST_F (LayoutViewTest, ZoomStepsStopInsideHalfToDouble)
{
    auto* layout = addLayout ({ { 1, { 1000, 900 } } });
    CLayoutView view;
    show (view);

    // From 1.0, fifteen clicks stop at 1.9 and twenty clicks back stop at 0.6. The steps never
    // reach the 2.0 or 0.5 that setZoom itself accepts.
    for (int i = 0; i < 15; ++i)
        view.zoomInButton.triggerClick();
    TestHelpers::deliverPendingMessages();
    EXPECT_FLOAT_EQ (layout->getZoom(), 1.9f);
    // The zoom is applied as a scale transform on the content, not by moving the cells.
    EXPECT_EQ (view.getContent().getTransform(), juce::AffineTransform::scale (layout->getZoom()));
    // At nearly double size every cell can still be scrolled to; far from view it is no child, in view it is.
    auto& viewport = view.getViewport();
    // Fixture 1 at 1000, 900 scaled by 1.9 lies outside the 600 by 400 view, so its cell is not
    // attached as a child.
    EXPECT_EQ (view.getContent().getCell (1)->getParentComponent(), nullptr);
    // The viewport clamps this position to its furthest scroll. The test shows the content is
    // large enough for that to bring the scaled cell on screen.
    viewport.setViewPosition (100000, 100000);
    EXPECT_EQ (view.getContent().getCell (1)->getParentComponent(), &view.getContent());
    const auto cellOnScreen = viewport.getLocalArea (&view.getContent(), view.getContent().getCell (1)->getBounds());
    EXPECT_TRUE (viewport.getLocalBounds().contains (cellOnScreen.getCentre()));

    for (int i = 0; i < 20; ++i)
        view.zoomOutButton.triggerClick();
    TestHelpers::deliverPendingMessages();
    EXPECT_FLOAT_EQ (layout->getZoom(), 0.6f);
}

TEST_F (LayoutViewTest, AZoomOfZeroFromAFileDrawsAtFullSize)
{
    auto* layout = new CLayout (1, juce::JSON::parse (R"({"name": "Broken", "zoom": 0, "map": {"1": "40, 50"}})"));
    engine->addLayout (layout);
    // Reading a file keeps the zoom of 0; it is not bounded on the way in.
    ASSERT_EQ (layout->getZoom(), 0.0f);
    CLayoutView view;
    show (view);
    // The view draws a zoom of 0 as 1: no scaling, content as wide as the viewport, and the cell
    // at its stored position.
    EXPECT_EQ (view.getContent().getTransform(), juce::AffineTransform());
    EXPECT_EQ (view.getContent().getWidth(), view.getViewport().getMaximumVisibleWidth());
    EXPECT_EQ (view.getContent().getCell (1)->getPosition(), juce::Point<int> (40, 50));
}

TEST_F (LayoutViewTest, AddsTheSelectedFixturesNotYetPlacedInARow)
{
    auto* layout = addLayout ({ { 2, { 0, 0 } } });
    CLayoutView view;
    show (view);
    programmer().select (1, false);
    programmer().select (2, false);
    programmer().select (3, false);
    programmer().select (5, false);
    engine->setChanged (false);

    // Of the selected 1, 2, 3 and 5, fixture 2 is already placed and is not moved. The rest follow
    // in selection order 55 apart from the point: 100, 155 and 210, all at y 200.
    view.getContent().addSelectedFixtures ({ 100, 200 });
    TestHelpers::deliverPendingMessages();
    EXPECT_EQ (positionOf (*layout, 1), juce::Point<int> (100, 200));
    EXPECT_EQ (positionOf (*layout, 2), juce::Point<int> (0, 0));
    EXPECT_EQ (positionOf (*layout, 3), juce::Point<int> (155, 200));
    EXPECT_EQ (positionOf (*layout, 5), juce::Point<int> (210, 200));
    EXPECT_EQ (view.getContent().getCells().size(), 4);
    EXPECT_TRUE (engine->isChanged());
}

TEST_F (LayoutViewTest, LassoAndClicksSelectInTheProgrammerAndBack)
{
    addLayout ({ { 1, { 0, 0 } }, { 2, { 60, 0 } }, { 3, { 120, 0 } }, { 4, { 0, 100 } } });
    programmer().select (6, false);
    CLayoutView view;
    show (view);
    auto& content = view.getContent();

    // A lasso over the top row: those three are selected; fixture 6, not placed here, stays selected.
    ViewTestKit::drag (content, { 20.0f, 70.0f }, { 150.0f, 20.0f });
    TestHelpers::deliverPendingMessages();
    EXPECT_EQ (programmer().getSelectedFixtureIDs(), juce::Array<int> ({ 6, 1, 2, 3 }));
    EXPECT_TRUE (content.getCell (2)->isSelected());
    EXPECT_FALSE (content.getCell (4)->isSelected());

    clickCell (view, 4, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier));
    // Shift adds 4 and command removes 1, leaving 6, 2, 3, 4.
    clickCell (view, 1, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::commandModifier));
    EXPECT_EQ (programmer().getSelectedFixtureIDs(), juce::Array<int> ({ 6, 2, 3, 4 }));
    // A plain click selects only cell 3 among the placed fixtures. Fixture 6 is not in this
    // layout, so it stays selected.
    clickCell (view, 3);
    EXPECT_EQ (programmer().getSelectedFixtureIDs(), juce::Array<int> ({ 6, 3 }));

    // A plain click on the empty area deselects the placed fixtures only.
    ViewTestKit::click (content, { 400.0f, 300.0f });
    TestHelpers::deliverPendingMessages();
    EXPECT_EQ (programmer().getSelectedFixtureIDs(), juce::Array<int> ({ 6 }));

    // Selected elsewhere: the cells show it, and nothing is sent back.
    programmer().select (2, true);
    programmer().select (4, true);
    TestHelpers::deliverPendingMessages();
    EXPECT_TRUE (content.getCell (2)->isSelected() && content.getCell (4)->isSelected());
    // The cells follow the programmer without adding any ID twice or reordering the list.
    EXPECT_EQ (programmer().getSelectedFixtureIDs(), juce::Array<int> ({ 6, 2, 4 }));
    EXPECT_EQ (content.getSelectedCells().getNumSelected(), 2);
}

TEST_F (LayoutViewTest, DraggingACellMovesTheSelectionTogetherInsideTheArea)
{
    auto* layout = addLayout ({ { 1, { 100, 100 } }, { 2, { 200, 100 } }, { 3, { 300, 100 } } });
    CLayoutView view;
    show (view);
    clickCell (view, 1);
    clickCell (view, 2, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier));
    engine->setChanged (false);

    // Dragging cell 2 by 30, 20 moves both selected cells by that amount, while the unselected
    // cell 3 stays put.
    ViewTestKit::drag (*view.getContent().getCell (2), { 25.0f, 25.0f }, { 55.0f, 45.0f }, 1);
    EXPECT_EQ (positionOf (*layout, 1), juce::Point<int> (130, 120));
    EXPECT_EQ (positionOf (*layout, 2), juce::Point<int> (230, 120));
    EXPECT_EQ (positionOf (*layout, 3), juce::Point<int> (300, 100));
    EXPECT_TRUE (engine->isChanged());

    // Dragged far past the top left corner, the cells stop at the area's edge.
    ViewTestKit::drag (*view.getContent().getCell (1), { 25.0f, 25.0f }, { -500.0f, -500.0f }, 1);
    EXPECT_EQ (positionOf (*layout, 1), juce::Point<int> (0, 0));
    EXPECT_EQ (positionOf (*layout, 2), juce::Point<int> (100, 0));

    // The selection follows whichever cell is dragged; unselected cells other than the pressed one stay.
    clickCell (view, 1);
    // Cell 3 is unselected yet pressed: it moves by 10 together with the selected cell 1, while
    // cell 2, which is no longer selected, stays.
    ViewTestKit::drag (*view.getContent().getCell (3), { 25.0f, 25.0f }, { 35.0f, 25.0f }, 1);
    EXPECT_EQ (positionOf (*layout, 3), juce::Point<int> (310, 100));
    EXPECT_EQ (positionOf (*layout, 1), juce::Point<int> (10, 0));
    EXPECT_EQ (positionOf (*layout, 2), juce::Point<int> (100, 0));
}

TEST_F (LayoutViewTest, SpreadsInSelectionOrderAndRemovesAfterAsking)
{
    auto* layout = addLayout ({ { 1, { 0, 10 } }, { 2, { 40, 70 } }, { 3, { 20, 130 } }, { 4, { 100, 190 } } });
    CLayoutView view;
    show (view);
    const auto shift = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    clickCell (view, 1);
    clickCell (view, 3, shift);
    clickCell (view, 2, shift);
    // The selection order is now 1, 3, 2, 4, which is the order the spreads follow.
    clickCell (view, 4, shift);

    // The x values are spread evenly from the first selected (0) to the last (100) and truncated:
    // 0, 33, 66, 100. All four take y 10, the y of fixture 1.
    view.getContent().handleCellMenu (CLayoutContentView::spreadHorizontallyItem);
    EXPECT_EQ (positionOf (*layout, 1), juce::Point<int> (0, 10));
    EXPECT_EQ (positionOf (*layout, 3), juce::Point<int> (33, 10));
    EXPECT_EQ (positionOf (*layout, 2), juce::Point<int> (66, 10));
    EXPECT_EQ (positionOf (*layout, 4), juce::Point<int> (100, 10));

    layout->setPosition (4, { 0, 100 });
    // The layout was edited directly, so the cells are laid out again to read fixture 4's new
    // position before spreading.
    view.getContent().layoutCells();
    // From y 10 (fixture 1) to y 100 (fixture 4) the step is 30, giving 40 and 70 for fixtures 3
    // and 2. Every cell takes x 0.
    view.getContent().handleCellMenu (CLayoutContentView::spreadVerticallyItem);
    EXPECT_EQ (positionOf (*layout, 3), juce::Point<int> (0, 40));
    EXPECT_EQ (positionOf (*layout, 2), juce::Point<int> (0, 70));
    EXPECT_EQ (positionOf (*layout, 4), juce::Point<int> (0, 100));

    int questions = 0;
    bool answer = false;
    // The handler counts the questions and returns `answer`. The first removal is refused, so all
    // four fixtures stay.
    CConfirmation::setHandler ([&] (const juce::String& title, const juce::String& message)
                               {
                                   ++questions;
                                   EXPECT_EQ (title, juce::String ("TavloDMX"));
                                   EXPECT_EQ (message, juce::String ("Do you really want to remove the selected fixture(s) from this layout?"));
                                   return answer;
                               });
    view.getContent().handleCellMenu (CLayoutContentView::removeSelectedItem);
    EXPECT_EQ (layout->getFixtureIDs().size(), 4);

    clickCell (view, 2);
    clickCell (view, 3, shift);
    answer = true;
    engine->setChanged (false);
    view.getContent().handleCellMenu (CLayoutContentView::removeSelectedItem);
    EXPECT_EQ (questions, 2);
    EXPECT_TRUE (engine->isChanged());
    EXPECT_FALSE (layout->containsFixture (2) || layout->containsFixture (3));
    // The removed fixtures lose their cells as well as their positions.
    EXPECT_EQ (view.getContent().getCells().size(), 2);

    // Nothing selected: no question.
    view.getContent().handleCellMenu (CLayoutContentView::removeSelectedItem);
    EXPECT_EQ (questions, 2);

    // Showing another layout and this one again does not bring them back.
    addLayout ({});
    // Switching away and back rebuilds the cells from the layout, so the removed fixtures stay
    // removed.
    view.setOption (1);
    view.setOption (0);
    EXPECT_EQ (view.getContent().getCells().size(), 2);
}

TEST_F (LayoutViewTest, CellsShowTheLiveColourAndIntensityOfTheOutput)
{
    addLayout ({ { 1, { 0, 0 } }, { 2, { 100, 0 } } });
    CLayoutView view;
    show (view);
    auto& content = view.getContent();

    program (1, "dimmer.dimmer", 0.5f);
    program (1, "color.red", 1.0f);
    program (1, "color.blue", 0.6f);
    // Rendering and then sending "dmxOutput" is what makes the cells read the new output.
    render (0);
    engine->sendChangeMessage ("dmxOutput");
    TestHelpers::deliverPendingMessages();

    auto* cell = content.getCell (1);
    // The expected colour is built from three output bytes of fixture 1. The intensity is a fourth
    // byte divided by 255, allowed to differ by one step.
    const juce::Colour fromDMX ((juce::uint8) ViewShowRig::washByte (*engine, 1, 3), (juce::uint8) ViewShowRig::washByte (*engine, 1, 4),
                                (juce::uint8) ViewShowRig::washByte (*engine, 1, 5));
    EXPECT_EQ (cell->getColour(), fromDMX);
    EXPECT_NEAR (cell->getIntensity(), ViewShowRig::washByte (*engine, 1, 1) / 255.0f, 1.0f / 255.0f);
    // Only the programmed fixture shows a programmer change.
    EXPECT_TRUE (cell->showsProgrammerChange());
    EXPECT_FALSE (content.getCell (2)->showsProgrammerChange());

    const auto image = ViewTestKit::paint (*cell, 50, 50);
    const auto expected = getBackgroundColour().overlaidWith (fromDMX.withAlpha (cell->getIntensity()));
    // Inside a 40 by 20 area every one of the 800 pixels is the DMX colour, at the intensity as
    // alpha, laid over the background.
    EXPECT_EQ (ViewTestKit::countPixels (image, { 5, 5, 40, 20 }, expected), 800);
    // The cell with a programmer change is drawn in the accent colour at its left edge.
    EXPECT_EQ (ViewTestKit::pixel (image, 0, 10), getAccentColour());
    const auto dark = ViewTestKit::paint (*content.getCell (2), 50, 50);
    // Fixture 2 was not programmed, so its cell shows only the background.
    EXPECT_EQ (ViewTestKit::pixel (dark, 25, 10), getBackgroundColour());

    // Unchanged output, or an intensity step below a thousandth, does not repaint.
    EXPECT_FALSE (cell->updateState (false));
    auto value = engine->getFixture (1)->getParameterValue ("dimmer.dimmer");
    value->addChange (new CParameterValueChange (0.5005f), false);
    render (25);
    EXPECT_FALSE (cell->updateState (false));
    // Passing true makes updateState return true even for a step that small.
    EXPECT_TRUE (cell->updateState (true));
}

TEST_F (LayoutViewTest, CellsOutOfViewCatchUpWhenScrolledIntoView)
{
    addLayout ({ { 1, { 0, 0 } }, { 2, { 3000, 0 } } });
    CLayoutView view;
    show (view);
    auto& content = view.getContent();
    // Fixture 2 at x 3000 is beyond the 600 wide view, so its cell is not attached.
    ASSERT_EQ (content.getCell (2)->getParentComponent(), nullptr);

    program (1, "dimmer.dimmer", 1.0f);
    program (2, "dimmer.dimmer", 1.0f);
    render (0);
    engine->sendChangeMessage ("dmxOutput");
    TestHelpers::deliverPendingMessages();
    EXPECT_FLOAT_EQ (content.getCell (1)->getIntensity(), 1.0f);
    // The detached cell does not follow the output and still reads 0.
    EXPECT_FLOAT_EQ (content.getCell (2)->getIntensity(), 0.0f);

    view.getViewport().setViewPosition (2800, 0);
    EXPECT_EQ (content.getCell (2)->getParentComponent(), &content);
    // Scrolling the cell into view updates it at once, without another "dmxOutput" message.
    EXPECT_FLOAT_EQ (content.getCell (2)->getIntensity(), 1.0f);
    EXPECT_TRUE (content.getCell (2)->showsProgrammerChange());

    // A cell out of view still carries the selection to the programmer.
    view.getViewport().setViewPosition (0, 0);
    content.getSelectedCells().selectOnly (content.getCell (2));
    TestHelpers::deliverPendingMessages();
    EXPECT_EQ (programmer().getSelectedFixtureIDs(), juce::Array<int> ({ 2 }));

    // Dragging a cell in view moves a selected one out of view with it, measured inside the layout.
    content.getSelectedCells().addToSelection (content.getCell (1));
    TestHelpers::deliverPendingMessages();
    ViewTestKit::drag (*content.getCell (1), { 25.0f, 25.0f }, { 35.0f, 45.0f }, 1);
    auto* layout = engine->getLayouts()[0].get();
    EXPECT_EQ (layout->getPosition (1), juce::Point<int> (10, 20));
    // Both cells move by the same 10, 20 in layout coordinates, even though cell 2 is out of view.
    EXPECT_EQ (layout->getPosition (2), juce::Point<int> (3010, 20));
}
