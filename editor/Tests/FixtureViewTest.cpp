// The fixture list: rows per layer, live values by category in their source colours, sorting by every
// column with the header state saved, selection by click reaching the programmer, and output repaints
// kept to a few a second.
#include "CFixtureView.h"
#include "FixtureColumns.h"
#include "MessageRecorder.h"
#include "RepaintProbe.h"
#include "ThemeColours.h"
#include "ViewShowRig.h"
#include "ViewTestKit.h"

#include <gtest/gtest.h>

namespace
{
class FixtureViewTest : public ViewShowRig::ViewTest
{
protected:
    // Washes 1 "Bravo" and 3 "Alpha" (layer Front), dimmers 2 "alpha" and 4 "Charlie" (layer Back).
    void patchFour()
    {
        ViewShowRig::addWash (*engine, 1, "Bravo", "Front");
        addDimmer (2, "alpha", "Back");
        ViewShowRig::addWash (*engine, 3, "Alpha", "Front");
        addDimmer (4, "Charlie", "Back");
    }

    void addDimmer (int id, const juce::String& name, const juce::String& layer)
    {
        auto* fixture = new CFixture (id, ViewShowRig::dimmerProfile, 2, id);
        fixture->setName (name);
        fixture->setLayer (layer);
        engine->addFixture (fixture);
    }

    static juce::Array<int> rowIDs (CFixtureView& view)
    {
        juce::Array<int> ids;
        for (int row = 0; row < view.getNumRows(); ++row)
            ids.add (view.getFixtureAt (row) != nullptr ? view.getFixtureAt (row)->getID() : 0);
        return ids;
    }

    static void sortBy (CFixtureView& view, const juce::String& column, bool forwards)
    {
        view.getTable().getHeader().setSortColumnId (FixtureColumns::columnID (column), forwards);
        TestHelpers::deliverPendingMessages();
    }

    // A real click on a row of the laid-out table.
    static void clickRow (CFixtureView& view, int row, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        auto* rowComponent = view.getTable().getComponentForRowNumber (row);
        ASSERT_NE (rowComponent, nullptr);
        ViewTestKit::click (*rowComponent, { 120.0f, 10.0f }, mods);
    }
};
} // namespace

TEST (FixtureColumns, IDsAreTheTitlesHashCodesSavedHeadersHold)
{
    const std::pair<juce::String, int> cases[] = { { FixtureColumns::select, -1822154468 }, { FixtureColumns::id, 2331 },
                                                   { FixtureColumns::name, 2420395 }, { FixtureColumns::type, 2622298 },
                                                   { FixtureColumns::universe, -225661339 },
                                                   { FixtureColumns::address, 516961236 },
                                                   { FixtureColumns::layer, 73196849 } };
    for (const auto& [title, id] : cases)
        EXPECT_EQ (FixtureColumns::columnID (title), id) << title;
}

TEST_F (FixtureViewTest, OptionsNameTheLayersAndFilterTheRows)
{
    patchFour();
    CFixtureView view;
    EXPECT_EQ (view.getType(), juce::String ("fixture"));
    EXPECT_EQ (view.getName(), juce::String ("Fixture List"));
    EXPECT_EQ (view.getOptions(), juce::StringArray ({ "all", "Front", "Back" }));
    EXPECT_EQ (rowIDs (view), juce::Array<int> ({ 1, 2, 3, 4 }));

    view.setOption (2);
    EXPECT_EQ (rowIDs (view), juce::Array<int> ({ 2, 4 }));

    // A saved option beyond the layers shows every fixture.
    view.setOption (7);
    EXPECT_EQ (rowIDs (view), juce::Array<int> ({ 1, 2, 3, 4 }));
}

TEST_F (FixtureViewTest, FixtureWordRefreshesRowsAndTheFramesOptions)
{
    struct Frame : CPanelContentViewDelegate
    {
        void optionsChanged() override { ++changes; }
        int changes = 0;
    } frame;

    ViewShowRig::addWash (*engine, 1, "Bravo", "Front");
    CFixtureView view;
    view.delegate = &frame;
    TestHelpers::deliverPendingMessages();
    frame.changes = 0;

    ViewShowRig::addWash (*engine, 5, "Echo", "Side");
    TestHelpers::deliverPendingMessages();
    EXPECT_EQ (frame.changes, 1);
    EXPECT_EQ (rowIDs (view), juce::Array<int> ({ 1, 5 }));

    // A fixture removed between refreshes leaves an empty row that draws nothing and ignores clicks.
    engine->removeFixture (5);
    EXPECT_EQ (view.getFixtureAt (1), nullptr);
    view.cellClicked (1, 1, ViewTestKit::mouseEvent (view, {}));
    EXPECT_FALSE (programmer().hasSelection());
    TestHelpers::deliverPendingMessages();
    EXPECT_EQ (rowIDs (view), juce::Array<int> ({ 1 }));
}

TEST_F (FixtureViewTest, SortsByEveryColumnBothWays)
{
    patchFour();
    programmer().select (3, false);
    programmer().select (2, false);
    CFixtureView view;

    struct Case
    {
        juce::String column;
        bool forwards;
        juce::Array<int> order;
    };
    const Case cases[] = {
        { FixtureColumns::id, true, { 1, 2, 3, 4 } },
        { FixtureColumns::id, false, { 4, 3, 2, 1 } },
        // Case-sensitive, code by code: capitals before small letters.
        { FixtureColumns::name, true, { 3, 1, 4, 2 } },
        { FixtureColumns::name, false, { 2, 4, 1, 3 } },
        // By profile id, not by the model's text ("Wash" is profile 1, "Dimmer" profile 2).
        { FixtureColumns::type, true, { 1, 3, 2, 4 } },
        { FixtureColumns::type, false, { 2, 4, 1, 3 } },
        // Unselected first; equal rows keep their id order.
        { FixtureColumns::select, true, { 1, 4, 2, 3 } },
        { FixtureColumns::select, false, { 2, 3, 1, 4 } },
    };
    for (const auto& c : cases)
    {
        sortBy (view, c.column, c.forwards);
        EXPECT_EQ (rowIDs (view), c.order) << c.column << (c.forwards ? " forwards" : " backwards");
    }
}

TEST_F (FixtureViewTest, SavedHeaderStateComesBackWithWidthsOrderAndSort)
{
    patchFour();
    juce::var saved (new juce::DynamicObject());
    {
        CFixtureView view;
        auto& header = view.getTable().getHeader();
        header.setColumnWidth (FixtureColumns::columnID (FixtureColumns::name), 222);
        // The Color column to the front.
        header.moveColumn (3, 0);
        sortBy (view, FixtureColumns::name, false);
        view.saveState (saved.getDynamicObject());
    }
    ASSERT_TRUE (saved["header"].toString().isNotEmpty());

    CFixtureView restored;
    EXPECT_TRUE (restored.loadState (saved));
    TestHelpers::deliverPendingMessages();
    auto& header = restored.getTable().getHeader();
    EXPECT_EQ (header.toString(), saved["header"].toString());
    EXPECT_EQ (header.getColumnWidth (FixtureColumns::columnID (FixtureColumns::name)), 222);
    EXPECT_EQ (header.getColumnIdOfIndex (0, false), 3);
    EXPECT_EQ (rowIDs (restored), juce::Array<int> ({ 2, 4, 1, 3 }));

    // A missing or foreign header leaves the columns as built.
    CFixtureView plain;
    EXPECT_TRUE (plain.loadState (juce::var (new juce::DynamicObject())));
    EXPECT_TRUE (plain.loadState (juce::JSON::parse (R"({"header": "<TABLELAYOUT><COLUMN id=\"77\" visible=\"1\" width=\"5\"/></TABLELAYOUT>"})")));
    TestHelpers::deliverPendingMessages();
    EXPECT_EQ (plain.getTable().getHeader().getNumColumns (false), 12);
    EXPECT_EQ (rowIDs (plain), juce::Array<int> ({ 1, 2, 3, 4 }));
}

TEST_F (FixtureViewTest, CategoryCellsShowValuesInTheirSourceColours)
{
    ViewShowRig::addWash (*engine, 1, "Bravo");
    auto fixture = engine->getFixture (1);
    // Dimmer from a cue at half, background dimmer from the programmer, gobo on a named slot.
    auto* cueChange = new CParameterValueChange (0.5f);
    cueChange->setSourceType ("cue");
    fixture->getParameterValue ("dimmer.dimmer")->addChange (cueChange, false);
    program (1, "dimmer.backgrounddimmer", 0.355f);
    auto* effectChange = new CParameterValueChange (0.0f);
    effectChange->setSourceType ("effect");
    fixture->getParameterValue ("color.green")->addChange (effectChange, false);
    auto* goboChange = new CParameterValueChange (0.9f);
    goboChange->setSourceType ("cue");
    fixture->getParameterValue ("gobo.gobo1")->addChange (goboChange, false);
    render (0);

    CFixtureView view;
    struct Entry
    {
        juce::String text;
        juce::Colour colour;
    };
    const auto entriesOf = [&] (int category)
    {
        std::vector<Entry> entries;
        const auto text = view.getCategoryText (*fixture, category);
        for (int i = 0; i < text.getNumAttributes(); ++i)
        {
            const auto& attribute = text.getAttribute (i);
            entries.push_back ({ text.getText().substring (attribute.range.getStart(), attribute.range.getEnd()), attribute.colour });
        }
        return entries;
    };

    const auto dimmer = entriesOf (1);
    ASSERT_EQ (dimmer.size(), 3u);
    EXPECT_EQ (dimmer[0].text, juce::String ("50.0"));
    EXPECT_EQ (dimmer[0].colour, getCueColour());
    EXPECT_EQ (dimmer[1].text, juce::String (" | "));
    EXPECT_EQ (dimmer[1].colour, getSecondaryTextColour());
    EXPECT_EQ (dimmer[2].text, juce::String ("35.5"));
    EXPECT_EQ (dimmer[2].colour, getAlertColour());

    // Values without a change share the separators' colour; the effect's green stands out.
    EXPECT_EQ (view.getCategoryText (*fixture, 3).getText(), juce::String ("0.0 | 0.0 | 0.0"));
    const auto colour = entriesOf (3);
    ASSERT_EQ (colour.size(), 3u);
    EXPECT_EQ (colour[0].text, juce::String ("0.0 | "));
    EXPECT_EQ (colour[0].colour, getDefaultValueColour());
    EXPECT_EQ (colour[1].text, juce::String ("0.0"));
    EXPECT_EQ (colour[1].colour, getEffectColour());

    const auto gobo = entriesOf (5);
    ASSERT_EQ (gobo.size(), 1u);
    EXPECT_EQ (gobo[0].text, juce::String ("Dots"));

    EXPECT_EQ (view.getCategoryText (*fixture, 2).getText(), juce::String());
    EXPECT_EQ (CFixtureView::getSourceColour ("preset"), getAlertColour());
}

TEST_F (FixtureViewTest, ClicksToggleTheProgrammerSelectionWhateverTheModifiers)
{
    patchFour();
    MessageRecorder others;
    programmer().addListener (&others);
    CFixtureView view;
    ViewTestKit::paint (view, 900, 300);
    TestHelpers::deliverPendingMessages();
    others.clear();

    clickRow (view, 1);
    EXPECT_EQ (programmer().getSelectedFixtureIDs(), juce::Array<int> ({ 2 }));
    clickRow (view, 3, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier));
    clickRow (view, 0, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier));
    EXPECT_EQ (programmer().getSelectedFixtureIDs(), juce::Array<int> ({ 2, 4, 1 }));
    clickRow (view, 1, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier));
    EXPECT_EQ (programmer().getSelectedFixtureIDs(), juce::Array<int> ({ 4, 1 }));

    // Every other listener hears each change; the list itself repainted already and is not told.
    TestHelpers::deliverPendingMessages();
    EXPECT_EQ (others.messages(), juce::StringArray ({ "selection", "selection", "selection", "selection" }));

    // The programmer's selection is what the rows show: the selection fill on rows 0 and 3 only.
    const auto image = ViewTestKit::paint (view, 900, 300);
    auto* row0 = view.getTable().getComponentForRowNumber (0);
    auto* row1 = view.getTable().getComponentForRowNumber (1);
    ASSERT_TRUE (row0 != nullptr && row1 != nullptr);
    const auto y0 = view.getLocalPoint (row0, juce::Point<int> (0, 5)).y;
    const auto y1 = view.getLocalPoint (row1, juce::Point<int> (0, 5)).y;
    const auto background = ViewTestKit::pixel (image, 880, y1);
    EXPECT_EQ (ViewTestKit::countPixels (image, { 600, y0, 10, 1 }, background.overlaidWith (getTableSelectionColour())), 10);
    EXPECT_NE (ViewTestKit::pixel (image, 880, y0), background);
    programmer().removeListener (&others);
}

TEST_F (FixtureViewTest, SelectionElsewhereScrollsToTheFirstSelectedRow)
{
    for (int id = 1; id <= 60; ++id)
        ViewShowRig::addWash (*engine, id, "Wash " + juce::String (id));
    CFixtureView view;
    ViewTestKit::paint (view, 900, 300);
    EXPECT_EQ (view.getTable().getViewport()->getViewPositionY(), 0);

    programmer().select (50, true);
    programmer().select (45, true);
    TestHelpers::deliverPendingMessages();
    EXPECT_GT (view.getTable().getViewport()->getViewPositionY(), 0);
    // Fixture 45 is the first selected row in id order.
    const auto visible = view.getTable().getViewport()->getViewArea();
    EXPECT_TRUE (visible.contains (10, 44 * CFixtureView::rowHeight + CFixtureView::rowHeight / 2));
}

TEST_F (FixtureViewTest, OutputRepaintsAtMostTwiceForABurstOfRenders)
{
    patchFour();
    CFixtureView view;
    // The interval is measured with a clock of the test's own: a slow machine takes no time.
    juce::int64 now = 1000000;
    view.setClock ([&now] { return now; });
    ViewTestKit::paint (view, 900, 300);
    auto* rowBefore = view.getTable().getComponentForRowNumber (0);

    // Fifty renders' worth of "dmxOutput" at once: one repaint now, one catch-up after 100 ms.
    for (int i = 0; i < 50; ++i)
        engine->sendChangeMessage ("dmxOutput");
    TestHelpers::deliverPendingMessages();
    EXPECT_LE (view.getOutputRepaintCount(), 2);
    EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return view.getOutputRepaintCount() == 2; }));

    // Within 500 ms of a repaint a new output waits for the catch-up timer.
    engine->sendChangeMessage ("dmxOutput");
    TestHelpers::deliverPendingMessages();
    EXPECT_EQ (view.getOutputRepaintCount(), 2);
    EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return view.getOutputRepaintCount() == 3; }));
    TestHelpers::pumpMessages (250);
    EXPECT_EQ (view.getOutputRepaintCount(), 3);

    // Once the last repaint is older than the interval, an output repaints at once again.
    now += CFixtureView::outputRepaintIntervalMs + 1;
    engine->sendChangeMessage ("dmxOutput");
    TestHelpers::deliverPendingMessages();
    EXPECT_EQ (view.getOutputRepaintCount(), 4);
    EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return view.getOutputRepaintCount() == 5; }));

    // Repaints never rebuild the rows.
    EXPECT_EQ (view.getTable().getComponentForRowNumber (0), rowBefore);
    EXPECT_EQ (rowIDs (view), juce::Array<int> ({ 1, 2, 3, 4 }));
}

// An output repaint touches only the category cells in view whose text or colour changed: a value set on one
// dimmer repaints its dimmer cell alone, and an output with nothing new repaints nothing.
TEST_F (FixtureViewTest, OutputRepaintsOnlyTheCellsThatChanged)
{
    patchFour();
    CFixtureView view;
    ViewTestKit::paint (view, 900, 300);
    auto& probe = RepaintProbe::attach (view);
    auto& table = view.getTable();
    const auto outputRepaint = [&]
    {
        const int before = view.getOutputRepaintCount();
        engine->sendChangeMessage ("dmxOutput");
        return TestHelpers::pumpMessagesUntil ([&] { return view.getOutputRepaintCount() > before; });
    };
    render (0);
    ASSERT_TRUE (outputRepaint());
    probe.reset();

    ASSERT_TRUE (outputRepaint());
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return ! view.isOutputRepaintPending(); }));
    EXPECT_EQ (0, probe.count);

    // Setting the value changes the selection twice, which repaints the table: that is over before the output.
    program (4, "dimmer.dimmer", 0.5f);
    render (100);
    TestHelpers::deliverPendingMessages();
    probe.reset();
    ASSERT_TRUE (outputRepaint());
    const int row = rowIDs (view).indexOf (4);
    ASSERT_GE (row, 0);
    const auto cell = view.getLocalArea (&table, table.getCellPosition (1, row, true));
    EXPECT_GT (probe.count, 0);
    EXPECT_TRUE (probe.onlyWithin (cell));
}

TEST_F (FixtureViewTest, AutoSizeFitsNamesAndModels)
{
    patchFour();
    ViewShowRig::addWash (*engine, 9, "A rather long fixture name for the list");
    CFixtureView view;
    EXPECT_EQ (view.getColumnAutoSizeWidth (FixtureColumns::columnID (FixtureColumns::select)), 150);
    EXPECT_EQ (view.getColumnAutoSizeWidth (FixtureColumns::columnID (FixtureColumns::id)), 60);
    EXPECT_EQ (view.getColumnAutoSizeWidth (3), 150);
    const auto nameWidth = view.getColumnAutoSizeWidth (FixtureColumns::columnID (FixtureColumns::name));
    const auto measured = (int) std::ceil (juce::Font (15.0f).getStringWidthFloat ("A rather long fixture name for the list"));
    EXPECT_EQ (nameWidth, juce::jmax (50, measured) + 10);
    const juce::Font font (15.0f);
    const auto widestModel = juce::jmax (font.getStringWidthFloat ("Wash"), font.getStringWidthFloat ("Dimmer"));
    EXPECT_EQ (view.getColumnAutoSizeWidth (FixtureColumns::columnID (FixtureColumns::type)),
               juce::jmax (50, (int) std::ceil (widestModel)) + 10);
}
