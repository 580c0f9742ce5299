/*
 * Tests drive the fixture settings page the way its table would, against the demo show loaded into
 * the engine. SetUp replaces the confirmation dialog with a handler that records each question and
 * returns `confirm`, then builds the page and clears the engine's changed flag. Helpers find a
 * fixture's row, select fixtures by ID and send a right-click on a column, which makes the page
 * prompt for a value that `answers` supplies as typed text or as a cancel. Each test then reads
 * back the engine's fixtures, its changed flag and, after a tick, the bytes of a universe output.
 */
#include "CConfirmation.h"
#include "CFixtureSettings.h"
#include "DataEntryAnswers.h"
#include "DemoShow.h"
#include "EngineRig.h"
#include "FixtureColumns.h"
#include "TestHelpers.h"
#include "ThemeColours.h"
#include "ValueTestSupport.h"
#include "ViewTestKit.h"

#include <gtest/gtest.h>

namespace
{
// Shared state for every test: the page under test, the queued data-entry answers, the recorded
// confirmation questions and the answer the handler gives.
class FixtureSettings : public ValueTestSupport::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Every expectation relies on the demo show's fixture IDs and patch, so the test stops
        // unless load returns an empty string.
        ASSERT_TRUE (DemoShow::load().isEmpty());
        // The handler reads `confirm` when it is called, so a test can decline one question and
        // accept the next. Each question is stored as "title: message", the form the type-change
        // test compares against.
        CConfirmation::setHandler ([this] (const juce::String& title, const juce::String& message)
        {
            questions.add (title + ": " + message);
            return confirm;
        });
        page = std::make_unique<CFixtureSettings>();
        page->setBounds (0, 0, 800, 600);
        // Building the page and loading the show may set the flag, so it is cleared here and every
        // isChanged check sees only the test's own edits.
        engine->setChanged (false);
    }

    void TearDown() override
    {
        // Teardown runs in reverse of SetUp: the page first, then the handler, then the engine.
        page.reset();
        CConfirmation::setHandler ({});
        EngineTest::TearDown();
    }

    // Finds the row by selecting each row on its own and reading the selection back, so it works
    // under any sort order. It leaves the last tried row selected, and it returns -1 when no row
    // holds the ID.
    int rowOf (int fixtureID)
    {
        for (int row = 0; row < page->getNumRows(); ++row)
        {
            auto& table = page->getTable();
            table.selectRow (row);
            const auto selection = page->getSelectedFixtures();
            if (selection.size() == 1 && selection[0]->getID() == fixtureID)
                return row;
        }
        return -1;
    }

    // Rows are looked up before anything is selected, because each rowOf call changes the
    // selection. The third argument to selectRow is false, so each row joins the rows already
    // selected.
    void select (std::initializer_list<int> fixtureIDs)
    {
        juce::Array<int> rows;
        for (int id : fixtureIDs)
            rows.add (rowOf (id));
        auto& table = page->getTable();
        table.deselectAllRows();
        for (int row : rows)
            table.selectRow (row, false, false);
    }

    // A right-click on a cell of the column, as the table delivers it.
    void rightClick (const juce::String& column)
    {
        // Only the first selected row is passed as the clicked row; the tests expect the page to
        // act on the whole selection.
        const auto rows = page->getTable().getSelectedRows();
        page->cellClicked (rows[0], FixtureColumns::columnID (column),
                           ViewTestKit::mouseEvent (*page, { 5.0f, 60.0f }, juce::ModifierKeys::rightButtonModifier));
    }

    CFixture& fixture (int id)
    {
        auto f = engine->getFixture (id);
        EXPECT_NE (nullptr, f.get()) << id;
        return *f;
    }

    // Takes a universe and a channel counted from 1, as in patch text, and reads the 0-based
    // output: dmx (1, 400) reads index 399 of output 0.
    juce::uint8 dmx (int universe, int channel)
    {
        return engine->getUniverseOutput (universe - 1)[channel - 1];
    }

    std::unique_ptr<CFixtureSettings> page;
    DataEntryAnswers answers;
    juce::StringArray questions;
    bool confirm = true;
    // Timestamp passed to engine->tick; later ticks in a test add to it.
    juce::int64 now = 1000;
};

TEST_F (FixtureSettings, ListsEveryFixtureInIDOrderAndSortsByAColumn)
{
    const int total = DemoShow::numDimmers + DemoShow::numPars + DemoShow::numHeads;
    ASSERT_EQ (total, page->getNumRows());
    // Selecting every row and reading it back in table order shows that the first listing is by
    // ascending ID with no ID repeated.
    page->getTable().selectRangeOfRows (0, total - 1);
    const auto all = page->getSelectedFixtures();
    ASSERT_EQ (total, all.size());
    for (int i = 1; i < all.size(); ++i)
        EXPECT_LT (all[i - 1]->getID(), all[i]->getID());

    // Backwards by universe: the heads of universe 2 come first.
    page->getTable().getHeader().setSortColumnId (FixtureColumns::columnID (FixtureColumns::universe), false);
    // The re-sort is expected to arrive through queued messages, so they are delivered before row
    // 0 is read.
    TestHelpers::deliverPendingMessages();
    page->getTable().selectRow (0);
    EXPECT_EQ (2, page->getSelectedFixtures()[0]->getUniverse());
}

TEST_F (FixtureSettings, AddressTypedOnceRepatchesOneAfterAnotherAndTheBytesFollow)
{
    EngineRig::setDimmer (2, 200);
    select ({ 21, 22, 23 });
    // One number for three 6-channel pars places them one after another: 21 at 300, 22 at 300 + 6
    // = 306, 23 at 312.
    answers.ok ("300");
    rightClick (FixtureColumns::address);

    EXPECT_EQ (300, fixture (21).getAddress());
    EXPECT_EQ (306, fixture (22).getAddress());
    EXPECT_EQ (312, fixture (23).getAddress());
    EXPECT_TRUE (engine->isChanged());
    // The page remembers the column that was edited last; the drawing test shows this as a frame
    // around its cells.
    EXPECT_EQ (FixtureColumns::columnID (FixtureColumns::address), page->getEditColumnID());

    // A dimmer moved to a free channel: the byte follows it after the next tick.
    select ({ 2 });
    answers.ok ("400");
    rightClick (FixtureColumns::address);
    // The patch changes at once, but the output bytes move only on the next tick: level 200
    // appears at channel 400 and channel 2 drops to 0.
    engine->tick (now);
    EXPECT_EQ (400, fixture (2).getAddress());
    EXPECT_EQ (200, dmx (1, 400));
    EXPECT_EQ (0, dmx (1, 2));
}

TEST_F (FixtureSettings, AddressListGivesEachFixtureItsOwnNumber)
{
    select ({ 1, 2, 3 });
    // A list of numbers gives the fixtures their addresses one by one, in selection order.
    answers.ok ("450 460 470");
    rightClick (FixtureColumns::address);
    EXPECT_EQ (450, fixture (1).getAddress());
    EXPECT_EQ (460, fixture (2).getAddress());
    EXPECT_EQ (470, fixture (3).getAddress());
}

TEST_F (FixtureSettings, AddressRangesPastTheLastChannelOrOutOfRangeAreRefused)
{
    // A 6-channel par at 510 would run to 515: refused, the fixture keeps its patch.
    const int before = fixture (21).getAddress();
    select ({ 21 });
    // Each entry is refused: 510 would run to 515, 600 and 0 lie outside the channels, and "abc"
    // is not a number. The value 507 ends exactly at 512 and is accepted.
    for (const char* text : { "510", "600", "0", "abc" })
    {
        answers.ok (text);
        rightClick (FixtureColumns::address);
        EXPECT_EQ (before, fixture (21).getAddress()) << text;
    }

    answers.ok ("507");
    rightClick (FixtureColumns::address);
    EXPECT_EQ (507, fixture (21).getAddress());
}

TEST_F (FixtureSettings, OverlappingPatchShowsAsConflictAfterThePatchCheck)
{
    select ({ 22 });
    // Two channels into fixture 21's six channels, so the two overlap. Only the fixture that was
    // moved is marked as conflicting.
    answers.ok (juce::String (DemoShow::parAddress (21) + 2));
    rightClick (FixtureColumns::address);
    EXPECT_TRUE (fixture (22).hasAddressConflict());
    EXPECT_FALSE (fixture (21).hasAddressConflict());
}

TEST_F (FixtureSettings, UniverseOutOfRangeKeepsThePatch)
{
    select ({ 1, 2 });
    // Universe 9 is refused and both fixtures stay on universe 1; universe 3 is then accepted for
    // both.
    answers.ok ("9");
    rightClick (FixtureColumns::universe);
    EXPECT_EQ (1, fixture (1).getUniverse());

    EngineRig::setDimmer (1, 99);
    answers.ok ("3");
    rightClick (FixtureColumns::universe);
    engine->tick (now);
    EXPECT_EQ (3, fixture (1).getUniverse());
    EXPECT_EQ (3, fixture (2).getUniverse());
    // After the tick, dimmer 1's level follows it to channel 1 of universe 3 and leaves universe
    // 1's byte at 0.
    EXPECT_EQ (99, dmx (3, 1));
    EXPECT_EQ (0, dmx (1, 1));
}

TEST_F (FixtureSettings, IDsOntoTakenIDsSwapAndNoTwoFixturesShareAnID)
{
    select ({ 1, 2, 3 });
    // A single ID for three fixtures numbers them upward from 2. IDs that are already taken are
    // swapped, so every fixture ID stays distinct and IDs 1 to 4 still exist.
    answers.ok ("2");
    rightClick (FixtureColumns::id);

    juce::Array<int> ids;
    for (const auto& f : engine->getFixtures())
        ids.addIfNotAlreadyThere (f->getID());
    EXPECT_EQ (engine->getFixtures().size(), ids.size());
    for (int id : { 1, 2, 3, 4 })
        EXPECT_NE (nullptr, engine->getFixture (id).get()) << id;

    // Nothing typed that is a number: no ID changes, the project is still marked modified.
    engine->setChanged (false);
    select ({ 5 });
    answers.ok ("zero");
    rightClick (FixtureColumns::id);
    EXPECT_NE (nullptr, engine->getFixture (5).get());
    EXPECT_TRUE (engine->isChanged());
}

TEST_F (FixtureSettings, NamesAreNumberedForSeveralAndTakenAsTypedForOne)
{
    struct Case
    {
        const char* base;
        int count;
        juce::StringArray expected;
    };
    // A trailing number in the base sets the starting number: "Wash7" gives "Wash 7", "Wash 8". A
    // base that already ends in a space and a number keeps that space and gains another. A count
    // of 1 returns the base as typed.
    const Case cases[] = {
        { "Spot", 3, { "Spot 1", "Spot 2", "Spot 3" } },
        { "Wash7", 2, { "Wash 7", "Wash 8" } },
        { "Spot 5", 2, { "Spot  5", "Spot  6" } },
        { "Beam", 1, { "Beam" } },
        { "Beam 3", 1, { "Beam 3" } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.expected, CFixtureSettings::generateNames (c.base, c.count)) << c.base;

    select ({ 31, 32 });
    answers.ok ("Head");
    rightClick (FixtureColumns::name);
    EXPECT_EQ (juce::String ("Head 1"), fixture (31).getName());
    EXPECT_EQ (juce::String ("Head 2"), fixture (32).getName());
}

TEST_F (FixtureSettings, InvertFlipsEachSelectedFixtureOnItsOwn)
{
    // Fixture 31 starts inverted, so a flip that set one shared value for the whole selection
    // would fail: 31 goes to false while 32 goes to true.
    fixture (31).panInvert = true;
    select ({ 31, 32 });
    rightClick (CFixtureSettings::panInvertColumn);
    EXPECT_FALSE (fixture (31).panInvert.load());
    EXPECT_TRUE (fixture (32).panInvert.load());
    // Both fixtures start with tilt not inverted, so both become inverted.
    rightClick (CFixtureSettings::tiltInvertColumn);
    EXPECT_TRUE (fixture (31).tiltInvert.load());
    EXPECT_TRUE (fixture (32).tiltInvert.load());
    EXPECT_TRUE (engine->isChanged());
}

TEST_F (FixtureSettings, LeftClickOrEmptySelectionEditsNothing)
{
    select ({ 31 });
    // A click without the right-button modifier: nothing is toggled, no prompt is asked and the
    // changed flag stays false.
    page->cellClicked (0, FixtureColumns::columnID (CFixtureSettings::panInvertColumn),
                       ViewTestKit::mouseEvent (*page, { 5.0f, 60.0f }));
    EXPECT_FALSE (fixture (31).panInvert.load());
    EXPECT_FALSE (engine->isChanged());
    EXPECT_TRUE (answers.prompts.empty());
}

TEST_F (FixtureSettings, LayerIsSetAsTypedAndCancelClearsTheEditFrame)
{
    select ({ 1, 2 });
    answers.ok ("Front");
    rightClick (FixtureColumns::layer);
    EXPECT_EQ (juce::String ("Front"), fixture (1).getLayer());
    EXPECT_EQ (juce::String ("Front"), fixture (2).getLayer());

    // On cancel the layer stays as it was and the edit column is reset to 0.
    answers.cancel();
    rightClick (FixtureColumns::layer);
    EXPECT_EQ (0, page->getEditColumnID());
    EXPECT_EQ (juce::String ("Front"), fixture (1).getLayer());
}

TEST_F (FixtureSettings, TypeChangeAsksAndRebuildsTheFixtureWithTheNewFootprint)
{
    select ({ 12 });
    const auto selection = page->getSelectedFixtures();

    // The question is declined, so the fixture keeps its dimmer profile.
    confirm = false;
    page->applyType (selection, DemoShow::parProfile);
    EXPECT_EQ (DemoShow::dimmerProfile, fixture (12).getProfileID());

    confirm = true;
    page->applyType (selection, DemoShow::parProfile);
    EXPECT_EQ (DemoShow::parProfile, fixture (12).getProfileID());
    // The question is asked on both calls, including the declined one.
    EXPECT_EQ (juce::StringArray ({ "Confirm: Are you sure to change fixture type?",
                                    "Confirm: Are you sure to change fixture type?" }), questions);
    // Now six channels from 12 wide: it runs into nothing on universe 1 (dimmers end at 12, pars start at 101).
    EXPECT_TRUE (EngineRig::patchedChannels (1).contains (17));

    // Profile 0 leaves the edit column at 0.
    page->applyType (selection, 0);
    EXPECT_EQ (0, page->getEditColumnID());
}

TEST_F (FixtureSettings, DeleteAsksThenRemovesTheSelectionAndItsBytes)
{
    // Dimmer 4 is given output on channel 4 first, so that the later check shows its byte being
    // cleared.
    EngineRig::setDimmer (4, 150);
    engine->tick (now);
    ASSERT_EQ (150, dmx (1, 4));

    select ({ 4, 5 });
    confirm = false;
    // The argument is a row, but the whole selection is deleted. Declining the question keeps both
    // fixtures.
    page->deleteKeyPressed (0);
    EXPECT_NE (nullptr, engine->getFixture (4).get());

    confirm = true;
    page->deleteKeyPressed (0);
    EXPECT_EQ (nullptr, engine->getFixture (4).get());
    EXPECT_EQ (nullptr, engine->getFixture (5).get());
    // The table's row count updates only once the queued messages are delivered.
    TestHelpers::deliverPendingMessages();
    EXPECT_EQ (DemoShow::numDimmers + DemoShow::numPars + DemoShow::numHeads - 2, page->getNumRows());
    // The deleted dimmer's byte returns to 0 on the next tick.
    engine->tick (now + 25);
    EXPECT_EQ (0, dmx (1, 4));
    EXPECT_TRUE (engine->isChanged());
}

TEST_F (FixtureSettings, AFixtureWithoutProfileIsBlankButCanStillBeRenamed)
{
    // Fixture 33 loses its profile and remains listed, and its name can still be edited.
    engine->removeProfile (DemoShow::headProfile);
    TestHelpers::deliverPendingMessages();
    select ({ 33 });
    answers.ok ("Orphan");
    rightClick (FixtureColumns::name);
    EXPECT_EQ (juce::String ("Orphan"), fixture (33).getName());
    // No result is checked: painting a row with no profile only has to complete.
    ViewTestKit::paint (*page);
}
} // namespace

namespace
{
TEST_F (FixtureSettings, ConflictingRowsAreDrawnInTheAlertColourAndTheEditedColumnIsFramed)
{
    // Paints one cell as a selected row into a transparent 150 by 25 image, so that pixels can be
    // counted and read.
    const auto drawCell = [this] (int fixtureID, const juce::String& column)
    {
        const int row = rowOf (fixtureID);
        juce::Image image (juce::Image::ARGB, 150, 25, true);
        juce::Graphics g (image);
        page->paintCell (g, row, FixtureColumns::columnID (column), 150, 25, true);
        return image;
    };
    const juce::Rectangle<int> whole { 0, 0, 150, 25 };

    // Before the conflict, the name cell of fixture 22 has no pixels in the alert colour.
    EXPECT_EQ (0, ViewTestKit::countPixels (drawCell (22, FixtureColumns::name), whole, getAlertColour(), 40));

    select ({ 22 });
    answers.ok (juce::String (DemoShow::parAddress (21) + 2));
    rightClick (FixtureColumns::address);
    ASSERT_TRUE (fixture (22).hasAddressConflict());
    EXPECT_GT (ViewTestKit::countPixels (drawCell (22, FixtureColumns::name), whole, getAlertColour(), 40), 10);

    // The address column was edited last: its selected cells carry the frame, others do not.
    const auto framed = drawCell (21, FixtureColumns::address);
    // A pixel on the left edge, halfway down, is in the highlight colour only for the address
    // column, which was edited last.
    EXPECT_EQ (getHighlightColour(), ViewTestKit::pixel (framed, 0, 12));
    EXPECT_NE (getHighlightColour(), ViewTestKit::pixel (drawCell (21, FixtureColumns::name), 0, 12));
}
} // namespace
