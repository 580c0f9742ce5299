/*
 * Tests the table view of a cue list's cues. The view chooses its list by option: option 0 follows
 * the main executer, and option N shows cue list N. The fixture adds four washes and cue list 1,
 * then records cues from the programmer, so each cue holds wash 1's dimmer at its own level.
 * Helpers read back the list's numbers and names in order, and make views on list 1 sized 800 by
 * 400 so that painting, row areas and repaints can be checked. Several cases wait for the view's
 * asynchronous updates by pumping or delivering messages before they assert.
 */
#include "CConfirmation.h"
#include "CCueListContentView.h"
#include "CCuelistOptionDialog.h"
#include "DataEntryAnswers.h"
#include "RepaintProbe.h"
#include "ThemeColours.h"
#include "ViewShowRig.h"
#include "ViewTestKit.h"

using namespace ViewShowRig;

namespace
{
class CueListContentViewTest : public ViewTest
{
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        // Washes 1 to 4 exist so that wash ids can be programmed and their bytes read; only wash 1
        // is recorded into cues here.
        for (int id = 1; id <= 4; ++id)
            addWash (*engine, id, "Wash " + juce::String (id));
        engine->addCueList (new CCueList (1));
        // Held as a weak reference: when a case removes list 1 and adds a new one, the old
        // reference reads null instead of pointing at a freed list, and the case must reassign it.
        list = engine->getCueList (1);
    }

    // A cue recording wash 1's dimmer at the level; cues number 1, 2, 3 ...
    void addCue (float level, const juce::String& name = {})
    {
        program (1, "dimmer.dimmer", level);
        // addNewCue records what the programmer holds as the list's next cue, so the name is set
        // on the cue just added.
        ASSERT_TRUE (list->addNewCue());
        list->getLastCue()->setName (name);
        // Clears until clear returns false, so nothing programmed for this cue is recorded again
        // into the next one.
        while (programmer().clear()) {}
    }

    void addCues (int count)
    {
        // The levels climb to 1, so each cue differs; with count 4 they are 0.25, 0.5, 0.75 and 1.
        for (int i = 1; i <= count; ++i)
            addCue ((float) i / (float) count);
    }

    juce::StringArray numbers()
    {
        juce::StringArray result;
        // The cues' numbers as texts in list order, such as "1" or "3.1", so a whole list compares
        // as one joined string.
        for (int i = 0; i < list->getNumCues(); ++i)
            result.add (list->getCue (i)->getNumberString());
        return result;
    }

    juce::StringArray names()
    {
        juce::StringArray result;
        for (int i = 0; i < list->getNumCues(); ++i)
            result.add (list->getCue (i)->getName());
        return result;
    }

    void select (CCueListContentView& view, std::initializer_list<int> rows)
    {
        // The old selection is cleared first. selectRow with both flags false scrolls to the row
        // but keeps the rows already chosen, so the given rows add up to one selection.
        view.getTable().deselectAllRows();
        for (int row : rows)
            view.getTable().selectRow (row, false, false);
    }

    // Shows list 1 on its own option.
    std::unique_ptr<CCueListContentView> makeView()
    {
        auto view = std::make_unique<CCueListContentView>();
        // Option 1 is "Cuelist 1"; option 0 would follow the main executer instead.
        view->setOption (1);
        // A real size gives the table rows and a header to paint, click and measure.
        view->setBounds (0, 0, 800, 400);
        return view;
    }

    // A fade starts at the first render after the go and is done one render after its time.
    void renderFade (juce::int64 msAfterStart)
    {
        render (msAfterStart);
        // The second render comes 5 s later, so any fade of up to 5 s has ended by then.
        render (msAfterStart + 5000);
    }

    juce::WeakReference<CCueList> list;
};
} // namespace

TEST_F (CueListContentViewTest, SelectedFollowsTheMainExecuterAndOptionsNameTheLists)
{
    CCueListContentView view;
    EXPECT_EQ (juce::String ("cuelistcontent"), view.getType());
    EXPECT_EQ (juce::StringArray ({ "Selected", "Cuelist 1" }), view.getOptions());
    EXPECT_EQ (0, view.getOption());
    addCues (2);
    EXPECT_EQ (0, view.getNumRows());

    // The "Selected" option follows the main executer asynchronously, so the check pumps messages
    // until the view picks up list 1.
    engine->getMainExecuter()->setCueList (1);
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return view.getCueList() == list.get(); }));
    EXPECT_EQ (2, view.getNumRows());

    // Option 2 would be cue list 2, which does not exist, so nothing is shown.
    view.setOption (2);
    EXPECT_EQ (nullptr, view.getCueList());
    EXPECT_EQ (0, view.getNumRows());
    // Nothing shown: the edits do nothing.
    view.paste();
    view.deleteSelectedCues();
    EXPECT_EQ (2, list->getNumCues());
}

TEST_F (CueListContentViewTest, RenumberingMovesTheSelectedCuesAndRefusesNumbersThatDoNotFit)
{
    // Each case gives the number of cues, the selected rows, the typed text, and the expected
    // numbers and names afterwards. For example, rows {1} with "7" move B to 7, so the sorted list
    // reads 1,3,7 with the names A,C,B. "5.2" over three cues steps by points, giving 5.2, 5.3 and
    // 5.4. Texts that are zero, negative, not numbers, or that would put a cue above 32767 are
    // refused, and the list is left unchanged.
    const struct { int numCues; std::initializer_list<int> rows; const char* text; const char* numbers; const char* names; } cases[] = {
        { 3, { 1 }, "7", "1,3,7", "A,C,B" },
        { 3, { 1, 2 }, "1", "1,2,3", "B,C,A" },
        { 3, { 0, 1, 2 }, "5.2", "5.2,5.3,5.4", "A,B,C" },
        { 3, { 0, 1, 2 }, "5.0", "5,6,7", "A,B,C" },
        { 3, { 0, 1, 2 }, ".5", "0.5,0.6,0.7", "A,B,C" },
        { 3, { 1 }, "0", "1,2,3", "A,B,C" },
        { 3, { 1 }, "-3", "1,2,3", "A,B,C" },
        { 3, { 1 }, "abc", "1,2,3", "A,B,C" },
        { 3, { 1 }, "3.-1", "1,2,3", "A,B,C" },
        { 3, { 1 }, "70000", "1,2,3", "A,B,C" },
        { 3, { 1, 2 }, "65535", "1,2,3", "A,B,C" },
        { 3, { 1, 2 }, "4.65535", "1,2,3", "A,B,C" },
        { 3, { 1 }, "32767", "1,3,32767", "A,C,B" },
        { 3, { 1 }, "32768", "1,2,3", "A,B,C" },
    };
    for (const auto& c : cases)
    {
        // Each case rebuilds list 1 from scratch, so earlier renumbering never carries over; the
        // weak reference is set again because the old list is gone.
        engine->removeCueList (1);
        engine->addCueList (new CCueList (1));
        list = engine->getCueList (1);
        addCue (0.2f, "A");
        addCue (0.4f, "B");
        addCue (0.6f, "C");
        auto view = makeView();
        select (*view, c.rows);
        // Pending messages are handled before the changed flag is reset, so the flag checked
        // afterwards reflects only the renumber.
        ASSERT_TRUE (TestHelpers::deliverPendingMessages());
        engine->setChanged (false);
        view->renumber (view->getSelectedCues(), c.text);
        EXPECT_EQ (juce::String (c.numbers), numbers().joinIntoString (",")) << c.text;
        EXPECT_EQ (juce::String (c.names), names().joinIntoString (",")) << c.text;
        // The show counts as changed exactly when the numbers or the names differ from the
        // starting 1,2,3 and A,B,C.
        EXPECT_EQ (juce::String (c.numbers) != "1,2,3" || juce::String (c.names) != "A,B,C", engine->isChanged()) << c.text;
    }
}

TEST_F (CueListContentViewTest, PasteNumbersAfterTheCurrentCueAndSelectsThePastedCues)
{
    addCues (4);
    auto view = makeView();
    select (*view, { 0, 1 });
    view->copy();

    // Cue 3 becomes current, so the copied cues 1 and 2 are pasted right after it as 3.1 and 3.2.
    list->goToCueIndex (2, 0.0f);
    view->paste();
    EXPECT_EQ (juce::String ("1,2,3,3.1,3.2,4"), numbers().joinIntoString (","));
    EXPECT_EQ (juce::String ("3.1,3.2"), [&] { juce::StringArray s; for (auto& c : view->getSelectedCues()) s.add (c->getNumberString()); return s.joinIntoString (","); }());

    // 4 and 3.1 are taken: nothing goes in.
    list->goToCueIndex (2, 0.0f);
    // Row 0 is selected and then everything is deselected, so this paste runs with no selection.
    select (*view, { 0 });
    view->getTable().deselectAllRows();
    view->paste();
    EXPECT_EQ (6, list->getNumCues());

    // Index 5 is cue 4, the last cue, so the two copied cues are pasted as 5 and 6.
    list->goToCueIndex (5, 0.0f);
    view->paste();
    EXPECT_EQ (juce::String ("1,2,3,3.1,3.2,4,5,6"), numbers().joinIntoString (","));
    EXPECT_TRUE (engine->isChanged());

    // Copy with nothing selected keeps the clipboard; a deleted copied cue is left out.
    view->getTable().deselectAllRows();
    view->copy();
    engine->addCueList (new CCueList (2));
    auto other = engine->getCueList (2);
    view->setOption (2);
    // Cue 1 (id 1 << 16) is deleted from list 1. Only cue 2 is left to paste, and it becomes cue 1
    // of the empty list 2.
    list->deleteCue (1 << 16);
    view->paste();
    ASSERT_EQ (1, other->getNumCues());
    EXPECT_EQ (juce::String ("1"), other->getCue (0)->getNumberString());
}

TEST_F (CueListContentViewTest, TimingEditsIgnoreTextsThatAreNotNumbers)
{
    addCues (2);
    auto view = makeView();
    select (*view, { 0, 1 });
    const auto sel = view->getSelectedCues();
    const float fadeBefore = list->getCue (0)->getFadeTime (1);

    // The arguments are the selected cues, a timing index, the fade text, the delay text and the
    // curve. Here "700" leaves cue 1's fade as it was, while the delay and the curve still apply.
    view->setTiming (sel, 1, "700", "1", 2);
    EXPECT_FLOAT_EQ (fadeBefore, list->getCue (0)->getFadeTime (1));
    EXPECT_FLOAT_EQ (1.0f, list->getCue (1)->getDelayTime (1));
    EXPECT_EQ (2, list->getCue (1)->getCurve (1));

    // "soon" is not a number, so each delay keeps the 1 s set before; the fade 2.5 still applies.
    view->setTiming (sel, 1, "2.5", "soon", 1);
    EXPECT_FLOAT_EQ (2.5f, list->getCue (0)->getFadeTime (1));
    EXPECT_FLOAT_EQ (1.0f, list->getCue (0)->getDelayTime (1));
    view->setTiming (sel, 1, "fast", "", 1);
    EXPECT_FLOAT_EQ (2.5f, list->getCue (1)->getFadeTime (1));

    // The timing text joins the fade and the delay with one decimal each, followed by the curve's
    // letters.
    EXPECT_EQ (juce::String ("2.0, 0.5, EI"), CCueListContentView::getTimingText (2.0f, 0.5f, 1));
    EXPECT_EQ (juce::String ("1.0, 0.0, L"), CCueListContentView::getTimingText (1.0f, 0.0f, 7));
}

TEST_F (CueListContentViewTest, NamesTriggersAndMoveInBlackFromTheirPopups)
{
    addCues (3);
    auto view = makeView();
    DataEntryAnswers answers;
    select (*view, { 0, 2 });

    // Queues an OK with empty text for the next data-entry prompt, which the right click on the
    // name cell opens.
    answers.ok ({});
    view->cellClicked (0, CCueListContentView::nameColumn,
                       ViewTestKit::mouseEvent (view->getTable(), { 5.0f, 5.0f }, juce::ModifierKeys::rightButtonModifier | juce::ModifierKeys::popupMenuClickModifier));
    ASSERT_EQ (1u, answers.prompts.size());
    EXPECT_EQ (juce::String ("Cue Name"), answers.prompts[0].message);
    EXPECT_EQ (juce::String ("Cue 1,Cue 2,Cue 3"), names().joinIntoString (","));
    EXPECT_EQ ((int) CCueListContentView::nameColumn, view->getEditedColumn());

    // A left click only selects.
    view->cellClicked (0, CCueListContentView::idColumn, ViewTestKit::mouseEvent (view->getTable(), { 5.0f, 5.0f }));
    EXPECT_EQ (1u, answers.prompts.size());

    // Only selected rows 0 and 2 get a trigger; row 1 keeps 0.
    view->setTriggers (view->getSelectedCues(), 2);
    EXPECT_EQ (1, list->getCue (0)->getTrigger());
    EXPECT_EQ (0, list->getCue (1)->getTrigger());
    EXPECT_EQ (1, list->getCue (2)->getTrigger());

    list->getCue (0)->setMoveInBlack (1);
    // The toggle flips each selected cue: cue 1 goes from 1 to 0, and cue 3 goes from 0 to set.
    view->toggleMoveInBlack (view->getSelectedCues());
    EXPECT_EQ (0, list->getCue (0)->getMoveInBlack());
    EXPECT_NE (0, list->getCue (2)->getMoveInBlack());
    EXPECT_EQ (0, view->getEditedColumn());
}

TEST_F (CueListContentViewTest, DoubleClickGoesToTheCueOnTheOutputAndTheTableFollows)
{
    addCue (1.0f);
    addCue (0.5f);
    list->setDimmer (1.0f);
    auto view = makeView();
    // A double click on row 1 goes to cue 2, which holds level 0.5; at list level 1 that renders
    // as byte 128, from 0.5 × 255 rounded.
    view->cellDoubleClicked (1, CCueListContentView::idColumn, ViewTestKit::mouseEvent (view->getTable(), { 5.0f, 5.0f }));
    renderFade (60000);
    EXPECT_EQ (128, washByte (*engine, 1, 1));
    EXPECT_EQ (1, list->getCurrentCueIndex());

    // The current row is painted in the cue colour and its number marked.
    const auto image = ViewTestKit::paint (*view, 800, 400);
    // Header height plus 28 and 14 is a point inside row 1, the current row.
    const int rowY = view->getTable().getHeader().getHeight() + 28 + 14;
    EXPECT_EQ (getCueColour(), ViewTestKit::pixel (image, 400, rowY));
    // Its texts are dark on the cue colour: no light text in the row.
    const juce::Rectangle<int> currentRow (0, rowY - 12, 300, 24);
    // Pixels within a tolerance of 30 of the light text colour are counted; none may appear in the
    // current row's area.
    EXPECT_EQ (0, ViewTestKit::countPixels (image, currentRow, getTextColour(), 30));
    EXPECT_GT (ViewTestKit::countPixels (image, currentRow, getBackgroundColour(), 30), 10);

    // Return on row 0 goes to cue 1, level 1, so the wash reaches 255 once the fade is rendered.
    view->returnKeyPressed (0);
    renderFade (120000);
    EXPECT_EQ (255, washByte (*engine, 1, 1));

    // Ctrl+Delete asks, then deletes the selected cues.
    CConfirmation::setHandler ([] (const juce::String&, const juce::String& message) { return message == "Are you sure to delete the selected cues?"; });
    select (*view, { 1 });
    view->deleteKeyPressed (1);
    EXPECT_EQ (2, list->getNumCues());
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys::ctrlModifier;
    view->deleteKeyPressed (1);
    // The modifiers and the handler are reset so that later cases do not see Ctrl held or the
    // question answered.
    juce::ModifierKeys::currentModifiers = {};
    CConfirmation::setHandler ({});
    EXPECT_EQ (1, list->getNumCues());
}

TEST_F (CueListContentViewTest, HeaderStateSurvivesSavingAndCommandsAreListed)
{
    auto view = makeView();
    view->getTable().getHeader().setColumnVisible (CCueListContentView::mibColumn, false);
    view->getTable().getHeader().setColumnWidth (CCueListContentView::nameColumn, 222);
    juce::DynamicObject::Ptr panel = new juce::DynamicObject();
    // The header's hidden columns and widths are written into the panel object, which loadState
    // reads back on a fresh view.
    view->saveState (panel.get());

    CCueListContentView restored;
    EXPECT_TRUE (restored.loadState (juce::var (panel.get())));
    EXPECT_FALSE (restored.getTable().getHeader().isColumnVisible (CCueListContentView::mibColumn));
    EXPECT_EQ (222, restored.getTable().getHeader().getColumnWidth (CCueListContentView::nameColumn));
    // With false, hidden columns are counted too, so the hidden move-in-black column is among the
    // 15.
    EXPECT_EQ (15, restored.getTable().getHeader().getNumColumns (false));
    EXPECT_EQ (juce::String ("Control Timing"), restored.getTable().getHeader().getColumnName (8 << 16 | 4));

    juce::Array<juce::CommandID> commands;
    restored.getAllCommands (commands);
    EXPECT_EQ (juce::Array<juce::CommandID> ({ 7, 8 }), commands);
}

TEST_F (CueListContentViewTest, OptionsDialogWritesIntoTheListAndChangesPlayback)
{
    addCues (2);
    list->setPriority (33);
    list->setOffTime (45.0f);
    CCuelistOptionDialog dialog (list);
    EXPECT_EQ (400, dialog.getWidth());
    // Priority 33 matches no button, so none shows as on.
    for (auto& button : dialog.priorityButtons)
        EXPECT_FALSE (button.getToggleState());
    // The slider shows 30 for the 45 s that the list holds, and showing it writes nothing back:
    // the list keeps 45.
    EXPECT_DOUBLE_EQ (30.0, dialog.offTime.getValue());
    EXPECT_FLOAT_EQ (45.0f, list->getOffTime());

    dialog.priorityButtons[0].triggerClick();
    dialog.priorityButtons[3].triggerClick();
    ASSERT_TRUE (TestHelpers::deliverPendingMessages());
    EXPECT_EQ (100, list->getPriority());

    // The value is set synchronously from the middle of the slider's length, which maps to about
    // 7.5 s, and the list takes it at once.
    dialog.offTime.setValue (dialog.offTime.proportionOfLengthToValue (0.5), juce::sendNotificationSync);
    EXPECT_NEAR (7.5f, list->getOffTime(), 0.05f);
    EXPECT_DOUBLE_EQ (0.1, dialog.offTime.getInterval());

    // Looping: a Go past the last cue starts again at the first instead of going off.
    list->go();
    list->go();
    list->go();
    // With two cues, the third Go passes the last cue and switches the list off, so there is no
    // current cue.
    EXPECT_EQ (-1, list->getCurrentCueIndex());
    engine->setChanged (false);
    dialog.loop.triggerClick();
    ASSERT_TRUE (TestHelpers::deliverPendingMessages());
    EXPECT_TRUE (list->isLoop());
    EXPECT_TRUE (engine->isChanged());
    list->go();
    list->go();
    list->go();
    EXPECT_EQ (0, list->getCurrentCueIndex());

    // The list gone: the controls write nothing and nothing breaks.
    engine->removeCueList (1);
    dialog.autoStart.triggerClick();
    ASSERT_TRUE (TestHelpers::deliverPendingMessages());
}

// A list broadcasts on every render while a cue fades, and on edits: the table repaints only the rows in view
// whose texts or fade bar changed, and a broadcast that changes nothing repaints nothing.
TEST_F (CueListContentViewTest, BroadcastsRepaintOnlyTheRowsWhoseTextsOrBarChanged)
{
    addCue (0.2f, "A");
    addCue (1.0f, "B");
    addCue (0.5f, "C");
    auto view = makeView();
    auto& table = view->getTable();
    auto& probe = RepaintProbe::attach (*view);
    const auto rowArea = [&] (int row) { return view->getLocalArea (&table, table.getRowPosition (row, true)); };
    // Settling delivers pending messages, then waits until the view no longer has a follow of the
    // current cue pending, so counts taken afterwards come from the step under test alone.
    const auto settle = [&]
    {
        TestHelpers::deliverPendingMessages();
        return TestHelpers::pumpMessagesUntil ([&] { return ! view->isFollowPending(); });
    };
    ASSERT_TRUE (settle());
    probe.reset();

    // Five broadcasts with nothing changed must cause no repaint at all.
    for (int i = 0; i < 5; ++i)
        list->sendChangeMessage();
    ASSERT_TRUE (settle());
    EXPECT_EQ (0, probe.count);

    // An edit made elsewhere: only its row.
    list->getCue (2)->setName ("Renamed");
    list->sendChangeMessage();
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return probe.count > 0; }));
    ASSERT_TRUE (settle());
    EXPECT_TRUE (probe.onlyWithin (rowArea (2)));

    // A go changes the current cue: the table follows it. Then the fade's reports move the bar of its row alone.
    list->go();
    render (0);
    // The render reports are delivered by hand, so the go's change reaches the table, which then
    // follows cue 1 on row 0.
    list->deliverRenderReports();
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return probe.count > 0; }));
    ASSERT_TRUE (settle());
    probe.reset();
    // Renders every 25 ms between 100 and 500 ms advance cue 1's fade; the repaints they cause
    // must stay within row 0.
    for (int ms = 100; ms <= 500; ms += 25)
    {
        render (ms);
        list->deliverRenderReports();
    }
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return probe.count > 0; }));
    ASSERT_TRUE (settle());
    EXPECT_TRUE (probe.onlyWithin (rowArea (0)));
    const float progress = list->getCue (0)->getProgress();
    // The progress lies strictly between 0 and 1, so the checks ran while the fade was still under
    // way.
    EXPECT_GT (progress, 0.0f);
    EXPECT_LT (progress, 1.0f);
}
