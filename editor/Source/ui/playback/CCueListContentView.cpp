/*
 * Shows one cue list as a table and turns right clicks on cells into dialogs or menus whose answer
 * applies to every selected cue. refresh picks the list from the option and moves the change
 * listener onto it. The list's broadcasts then go through a coalesced request to followList, which
 * compares each row in view against the texts rememberShown recorded and repaints only rows that
 * differ. Edits capture the selection as weak references and the view as a SafePointer, so an
 * answer that arrives after a cue or the panel is gone skips it. Copy and paste share one
 * clipboard between panels.
 */
#include "CCueListContentView.h"

#include "CConfirmation.h"
#include "CCuelistOptionDialog.h"
#include "CDataEntryDialog.h"
#include "CMainComponent.h"
#include "CParameter.h"
#include "ThemeColours.h"

namespace
{
// Copied cues, shared by every panel: references, so a paste copies each cue as it is at paste time.
juce::Array<juce::WeakReference<CCue>>& clipboard()
{
    static juce::Array<juce::WeakReference<CCue>> cues;
    return cues;
}

// Accepts text made only of digits, points and signs that holds at least one digit, so "1.5" and
// "-2" pass, while an empty text, "." and "abc" fail.
bool isNumber (const juce::String& text)
{
    const auto t = text.trim();
    return t.isNotEmpty() && t.containsOnly ("0123456789.-+") && t.containsAnyOf ("0123456789");
}
} // namespace

CCueListContentView::CCueListContentView()
{
    setName ("Cue List Content");
    engine = CEngine::getInstance();
    // The main executer is listened to so that, on option 0, a change of its list is followed at
    // once.
    mainExecuter = engine->getMainExecuter();
    if (mainExecuter != nullptr)
        mainExecuter->addChangeListener (this);

    table.setModel (this);
    table.setMultipleSelectionEnabled (true);
    table.setRowHeight (28);

    auto& header = table.getHeader();
    // Sorting is switched off so that clicking a header only selects and never reorders the cues.
    const int flags = juce::TableHeaderComponent::defaultFlags & ~juce::TableHeaderComponent::sortable;
    header.addColumn ("ID", idColumn, 50, 20, 100, flags);
    header.addColumn ("Name", nameColumn, 150, 20, -1, flags);
    header.addColumn ("Trigger", triggerColumn, 100, 20, -1, flags);
    header.addColumn ("Timing", timingColumn, 70, 20, 100, flags);
    header.addColumn ("MIB", mibColumn, 50, 20, 100, flags);
    for (int category = 1; category <= 8; ++category)
        header.addColumn (CParameter::getCategoryName (category) + " Timing", category << 16 | 4, 70, 20, 100, flags);
    header.addColumn ("Script", scriptColumn, 100, 50, 300, flags);
    header.addColumn ("Note", noteColumn, 100, 50, 300, flags);
    addAndMakeVisible (table);

    for (auto* button : { &optionsButton, &renameButton })
    {
        button->addListener (this);
        addAndMakeVisible (button);
    }

    // Starts on option 0, "Selected", the main executer's list.
    setOption (0);
}

CCueListContentView::~CCueListContentView()
{
    if (mainExecuter != nullptr)
        mainExecuter->removeChangeListener (this);
    if (cueList != nullptr)
        cueList->removeChangeListener (this);
    // Detaching the model before the members are torn down keeps the table from calling back into
    // a half-destroyed view.
    table.setModel (nullptr);
}

void CCueListContentView::saveState (juce::DynamicObject* panel)
{
    // The header string holds the column order, widths and visibility, so each panel restores its
    // own layout through loadState.
    panel->setProperty ("header", table.getHeader().toString());
}

bool CCueListContentView::loadState (juce::var panel)
{
    table.getHeader().restoreFromString (panel["header"].toString());
    return true;
}

juce::StringArray CCueListContentView::getOptions()
{
    // Option 0 is "Selected" and the list names follow in engine order; refresh reads option n
    // from 1 as the engine's list n-1.
    juce::StringArray options { "Selected" };
    for (auto& list : engine->getCueLists())
        if (list != nullptr)
            options.add (list->getName());
    return options;
}

void CCueListContentView::refresh()
{
    // The old list is released first, so a list no longer shown stops requesting follows.
    if (cueList != nullptr)
        cueList->removeChangeListener (this);

    cueList = nullptr;
    if (getOption() >= 1)
        cueList = engine->getCueLists()[getOption() - 1];
    else if (getOption() == 0 && mainExecuter != nullptr)
        cueList = mainExecuter->getCueList();

    table.updateContent();
    table.repaint();
    // Records the freshly drawn table as the baseline that followList compares against.
    rememberShown();

    if (cueList != nullptr)
        cueList->addChangeListener (this);
}

void CCueListContentView::changeMessage (CChangeBroadcaster*, const juce::String message)
{
    // A "cuelist" message means the lists or their names may have changed, which is what
    // getOptions reports.
    if (message == "cuelist" && delegate != nullptr)
        delegate->optionsChanged();
}

void CCueListContentView::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // The main executer broadcasts its list's every report too: only a change of list is followed at once.
    if (auto* executer = dynamic_cast<CExecuter*> (source); executer != nullptr && getOption() == 0
                                                            && executer->getCueList().get() != cueList.get())
    {
        // A whole refresh repaints every row, so any follow still queued would be redundant.
        pendingFollow.cancel();
        refresh();
        return;
    }
    // Any other broadcast, such as a cue's fade progress on each render, only asks for a follow,
    // and requests are merged until it runs.
    pendingFollow.request();
}

void CCueListContentView::followList()
{
    // Cancelling here means a direct call also consumes a follow that is still queued.
    pendingFollow.cancel();
    const int numRows = getNumRows();
    const int current = cueList != nullptr ? cueList->getCurrentCueIndex() : -1;
    // A change in the row count or the current cue redraws the whole table and scrolls so that the
    // new current row is visible.
    if (numRows != shownNumRows || current != shownCurrentCue)
    {
        table.updateContent();
        table.repaint();
        if (current >= 0)
            table.scrollToEnsureRowIsOnscreen (current);
        rememberShown();
        return;
    }

    int firstRow = 0;
    auto rows = describeRowsInView (firstRow);
    for (int i = 0; i < rows.size(); ++i)
    {
        // Maps the row in view onto the recorded rows when the view has scrolled. With the record
        // starting at row 10 and the view now at 12, i = 0 looks at record entry 2; rows outside
        // the record always repaint.
        const int shownIndex = firstRow + i - shownFirstRow;
        if (! juce::isPositiveAndBelow (shownIndex, shownRows.size()) || shownRows[shownIndex] != rows[i])
            table.repaintRow (firstRow + i);
    }
    // The new description becomes the baseline for the next follow.
    shownFirstRow = firstRow;
    shownRows = std::move (rows);
}

void CCueListContentView::rememberShown()
{
    shownNumRows = getNumRows();
    shownCurrentCue = cueList != nullptr ? cueList->getCurrentCueIndex() : -1;
    // Also sets shownFirstRow through the reference, so the record and its start row stay
    // together.
    shownRows = describeRowsInView (shownFirstRow);
}

juce::StringArray CCueListContentView::describeRowsInView (int& firstRow) const
{
    juce::StringArray rows;
    auto* list = cueList.get();
    auto* viewport = table.getViewport();
    const int rowHeight = table.getRowHeight();
    // Set before the early return, so with no list the baseline is empty and every row compares as
    // changed later.
    firstRow = 0;
    if (list == nullptr || viewport == nullptr || rowHeight <= 0)
        return rows;

    // The rows are derived from the scroll position. At 90 px scrolled with 28 px rows and a 300
    // px view, the rows are 3 to 13, the last capped at the list's final cue.
    firstRow = viewport->getViewPositionY() / rowHeight;
    const int lastRow = juce::jmin (list->getNumCues() - 1, (viewport->getViewPositionY() + viewport->getViewHeight()) / rowHeight);
    auto& header = table.getHeader();
    const int nameWidth = header.getColumnWidth (nameColumn);
    for (int row = firstRow; row <= lastRow; ++row)
    {
        juce::String text;
        if (auto cue = list->getCue (row); cue != nullptr)
        {
            const float progress = cue->getProgress();
            // The fade bar is stored as whole pixels of the Name column, or -1 when the cue is not
            // fading. At 150 px and progress 0.5 that is 75, so growth under a pixel causes no
            // repaint.
            text << (progress > 0.0f && progress < 1.0f ? juce::roundToInt (progress * (float) nameWidth) : -1);
            for (int column = 0; column < header.getNumColumns (true); ++column)
                text << '\x1f' << getCellText (*cue, row, header.getColumnIdOfIndex (column, true));
        }
        rows.add (text);
    }
    return rows;
}

void CCueListContentView::resized()
{
    const int w = getWidth();
    // The bottom 30 px are left for the buttons, which sit 5 px below the table and are 25 px
    // tall.
    table.setBounds (0, 0, w, getHeight() - 30);
    // The table repaints whole at a new size.
    rememberShown();
    const int y = table.getBottom() + 5;
    optionsButton.setBounds (w - 180, y, 85, 25);
    renameButton.setBounds (w - 90, y, 85, 25);
}

int CCueListContentView::getNumRows()
{
    return cueList != nullptr ? cueList->getNumCues() : 0;
}

void CCueListContentView::paintRowBackground (juce::Graphics& g, int row, int width, int height, bool selected)
{
    if (cueList == nullptr)
        return;
    g.setColour (table.getHeader().findColour (juce::TableHeaderComponent::outlineColourId));
    // A filled row of pixels: a drawn line is filled as a path, whose edge table spans the whole area
    // being repainted, for every row.
    g.fillRect (0, height - 1, width, 1);
    // The current cue's row is filled with the cue colour. The selection is painted after it, so
    // on a selected current row the selection lies on top.
    if (row == cueList->getCurrentCueIndex())
    {
        g.setColour (getCueColour());
        g.fillRect (0, 0, width, height - 1);
    }
    if (selected)
    {
        g.setColour (getTableSelectionColour());
        g.fillRect (0, 0, width, height - 1);
    }
}

juce::String CCueListContentView::getTimingText (float fade, float delay, int curve)
{
    static const char* curves[] = { "L", "EI", "EO", "EIEO" };
    // A curve outside 0 to 3 shows as "L". For example, fade 2, delay 0.5 and curve 3 give "2.0,
    // 0.5, EIEO".
    return juce::String (fade, 1) + ", " + juce::String (delay, 1) + ", " + curves[juce::isPositiveAndBelow (curve, 4) ? curve : 0];
}

juce::String CCueListContentView::getCellText (CCue& cue, int row, int columnId) const
{
    switch (columnId)
    {
        case idColumn:
            // ">" marks the current cue, as the cue colour does in the row background.
            return (cueList != nullptr && row == cueList->getCurrentCueIndex() ? ">" : "") + cue.getNumberString();
        case nameColumn: return cue.getName();
        case triggerColumn: return cue.getTriggerName();
        case mibColumn:
            // "*" marks Move In Black, followed by the number of the cue it happens in, or
            // "(unable)" when that number is empty.
            if (cue.getMoveInBlack() != 0)
                return "*" + (cue.getMoveInBlackCueNumber().isNotEmpty() ? "(" + cue.getMoveInBlackCueNumber() + ")" : juce::String ("(unable)"));
            return {};
        case scriptColumn: return cue.getScript();
        case noteColumn: return cue.getNote();
        default:
            if ((columnId & 0xffff) == 4)
            {
                const int category = columnId >> 16;
                const float fade = cue.getFadeTime (category);
                // A negative fade means the cue has no timing for that category, and the cell
                // stays empty.
                if (fade >= 0.0f)
                    return getTimingText (fade, cue.getDelayTime (category), cue.getCurve (category));
            }
            return {};
    }
}

void CCueListContentView::paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool)
{
    auto* list = cueList.get();
    if (list == nullptr)
        return;
    auto cue = list->getCue (row);
    if (cue == nullptr)
        return;

    if (columnId == nameColumn)
    {
        // Written by the render thread; an atomic read.
        const float progress = cue->getProgress();
        if (progress > 0.0f && progress < 1.0f)
        {
            g.setColour (getTableSelectionColour());
            // The bar grows with the fade. At a width of 150 and progress 0.4 it covers 60 px.
            g.fillRect (0.0f, 0.0f, (float) width * progress, (float) height);
        }
    }
    const auto text = getCellText (*cue, row, columnId);

    // Light text is unreadable on the cue colour of the current row; it goes dark there unless selected.
    g.setColour (row == list->getCurrentCueIndex() && ! table.isRowSelected (row) ? getBackgroundColour() : getTextColour());
    g.setFont (16.0f);
    g.drawFittedText (text, 5, 0, width - 10, height, juce::Justification::centredLeft, 1);

    // Outlines the column being edited on each selected row until clearMark resets editedColumn.
    if (columnId == editedColumn && table.isRowSelected (row))
    {
        g.setColour (getHighlightColour());
        g.drawRect (0, 0, width, height, 1);
    }
}

CCueListContentView::CueRefs CCueListContentView::getSelectedCues()
{
    CueRefs result;
    if (cueList == nullptr)
        return result;
    const auto rows = table.getSelectedRows();
    for (int r = 0; r < rows.getNumRanges(); ++r)
    {
        // Ranges end exclusive: selecting rows 2 to 4 and row 7 gives the ranges [2, 5) and [7,
        // 8).
        const auto range = rows.getRange (r);
        for (int row = range.getStart(); row < range.getEnd(); ++row)
            if (auto cue = cueList->getCue (row); cue != nullptr)
                result.add (cue);
    }
    return result;
}

void CCueListContentView::selectCues (const CueRefs& cues)
{
    juce::SparseSet<int> rows;
    if (cueList != nullptr)
        for (auto& cue : cues)
            if (cue != nullptr)
                if (const int row = cueList->indexOfCue (cue); row >= 0)
                    rows.addRange ({ row, row + 1 });
    table.setSelectedRows (rows, juce::sendNotification);
}

void CCueListContentView::clearMark()
{
    editedColumn = 0;
    repaint();
    table.repaint();
}

void CCueListContentView::edited()
{
    engine->markDirty();
    engine->setChanged (true);
    table.repaint();
}

void CCueListContentView::cellClicked (int, int columnId, const juce::MouseEvent& e)
{
    // Only a popup-menu click edits; a plain click is left to the table for selection.
    if (! e.mods.isPopupMenu())
        return;

    const auto sel = getSelectedCues();
    if (sel.isEmpty())
        return;

    // Marking the column makes paintCell outline it while a dialog waits for an answer.
    editedColumn = columnId;
    auto first = sel.getFirst();
    juce::Component::SafePointer<CCueListContentView> self (this);
    // Cancelling a dialog only removes the outline, and only if the view still exists.
    const auto cancel = [self] { if (self != nullptr) self->clearMark(); };

    switch (columnId)
    {
        case idColumn:
            // Each dialog is prefilled from the first selected cue, but its answer is applied to
            // the whole selection.
            CDataEntryDialog::show ("Cue ID", "ID", first->getNumberString(),
                                    [self, sel] (juce::String text) { if (self != nullptr) self->renumber (sel, text); }, cancel);
            break;
        case nameColumn:
            CDataEntryDialog::show ("Cue Name", "Name", first->getName(),
                                    [self, sel] (juce::String text) { if (self != nullptr) self->setNames (sel, text); }, cancel);
            break;
        case triggerColumn:
        {
            juce::PopupMenu menu;
            menu.addItem (1, "Go");
            menu.addItem (2, "Follow");
            const auto at = e.getScreenPosition();
            menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea ({ at.x, at.y, 0, 0 }),
                                [self, sel] (int result) { if (self != nullptr) self->setTriggers (sel, result); });
            break;
        }
        case mibColumn:
            // Move In Black toggles at once, with no dialog.
            toggleMoveInBlack (sel);
            break;
        case scriptColumn:
        case noteColumn:
        {
            const bool isScript = columnId == scriptColumn;
            CDataEntryDialog::show (isScript ? "Script" : "Note", isScript ? "javascript" : "description",
                                    isScript ? first->getScript() : first->getNote(),
                                    [self, sel, isScript] (juce::String text)
                                    {
                                        if (self == nullptr)
                                            return;
                                        for (auto& cue : sel)
                                            if (cue != nullptr)
                                                isScript ? cue->setScript (text) : cue->setNote (text);
                                        self->edited();
                                    }, cancel);
            break;
        }
        default:
            if ((columnId & 0xffff) == 4)
            {
                const int category = columnId >> 16;
                auto* window = createTimingWindow (table.getHeader().getColumnName (columnId), first->getFadeTime (category),
                                                   first->getDelayTime (category), first->getCurve (category));
                // The window is created with deleteWhenDismissed set, so the modal manager deletes
                // it after it is dismissed.
                window->enterModalState (true, juce::ModalCallbackFunction::create ([self, sel, category, window] (int result)
                {
                    if (self == nullptr)
                        return;
                    // Result 1 is OK or Return, and 0 is Cancel or Escape, as createTimingWindow
                    // assigns them.
                    if (result == 1)
                        self->setTiming (sel, category, window->getTextEditorContents ("fade"),
                                         window->getTextEditorContents ("delay"),
                                         window->getComboBoxComponent ("curve")->getSelectedItemIndex());
                    else
                        self->clearMark();
                }), true);
            }
            break;
    }

    if (self != nullptr)
        edited();
}

juce::AlertWindow* CCueListContentView::createTimingWindow (const juce::String& title, float fade, float delay, int curve)
{
    auto* window = new juce::AlertWindow ("Timing", title, juce::MessageBoxIconType::NoIcon);
    window->addTextEditor ("fade", juce::String (fade, 1), "fade");
    window->addTextEditor ("delay", juce::String (delay, 1), "delay");
    window->addComboBox ("curve", { "Linear", "Ease In", "Ease Out", "Ease In Ease Out" }, "curve");
    // The curve starts in the range 0 to 3, and on Linear when the category has no timing (a
    // negative fade).
    window->getComboBoxComponent ("curve")->setSelectedItemIndex (juce::jlimit (0, 3, fade < 0.0f ? 0 : curve), juce::dontSendNotification);
    window->addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    return window;
}

void CCueListContentView::renumber (const CueRefs& sel, const juce::String& text)
{
    auto* list = cueList.get();
    // Text whose value is not above zero, such as "0", "abc" or an empty text, renumbers nothing.
    if (text.getFloatValue() <= 0.0f || list == nullptr)
    {
        table.repaint();
        return;
    }

    // "3.2" gives major 3 and minor 2, while "3" and "3.0" both give minor 0 and are numbered as
    // whole cues.
    const int major = text.upToFirstOccurrenceOf (".", false, false).getIntValue();
    const bool hasPoint = text.containsChar ('.');
    const int minor = hasPoint ? text.fromFirstOccurrenceOf (".", false, false).getIntValue() : 0;

    // Only cues still alive take a number, so only they widen the range that has to fit.
    int count = 0;
    for (auto& cue : sel)
        if (cue != nullptr)
            ++count;

    // A cue id is major << 16 | minor in a signed int: a number that does not fit would wrap into another
    // cue's, or turn negative.
    const bool fits = hasPoint && text.fromFirstOccurrenceOf (".", false, false).trim().startsWithChar ('-')
                          ? false
                          : (minor != 0 ? juce::isPositiveAndBelow (major, 0x8000) && minor > 0 && minor + count - 1 <= 0xffff
                                        : major > 0 && major + count - 1 <= 0x7fff);
    if (! fits || major < 0 || minor < 0)
    {
        showHUD ("Invalid cue number");
        table.repaint();
        return;
    }

    int k = 0;
    for (auto& cue : sel)
    {
        if (cue == nullptr)
            continue;
        // With three cues, "5.1" gives the IDs 5 << 16 | 1 to 3 (327681 to 327683), and "5" gives
        // 327680, 393216 and 458752.
        const int target = minor != 0 ? (major << 16) | (minor + k) : (major + k) << 16;
        list->moveCue (cue->getID(), target);
        ++k;
    }
    // Cues are moved in selection order and sorted once at the end, so the list is in order again
    // before the table refreshes.
    list->sortCues();
    edited();
    refresh();
}

void CCueListContentView::setNames (const CueRefs& sel, const juce::String& text)
{
    for (auto& cue : sel)
        if (cue != nullptr)
            cue->setName (text);
    // The broadcast lets every view listening to this list, this one included, follow the new
    // names.
    if (cueList != nullptr)
        cueList->sendChangeMessage();
    edited();
}

void CCueListContentView::setTriggers (const CueRefs& sel, int menuResult)
{
    if (menuResult == 1 || menuResult == 2)
    {
        for (auto& cue : sel)
            if (cue != nullptr)
                cue->setTrigger (menuResult - 1);
        edited();
    }
    else
        clearMark();
}

void CCueListContentView::toggleMoveInBlack (const CueRefs& sel)
{
    // No dialog waits for this edit, so the outline goes at once.
    editedColumn = 0;
    for (auto& cue : sel)
        if (cue != nullptr)
            cue->setMoveInBlack (cue->getMoveInBlack() != 0 ? 0 : 1);
    if (cueList != nullptr)
        cueList->updateMoveInBlack();
    edited();
}

void CCueListContentView::setTiming (const CueRefs& sel, int category, const juce::String& fadeText,
                                     const juce::String& delayText, int curve)
{
    for (auto& cue : sel)
    {
        if (cue == nullptr)
            continue;
        if (isNumber (fadeText))
            cue->setFadeTime (category, fadeText.getFloatValue());
        if (isNumber (delayText))
            cue->setDelayTime (category, delayText.getFloatValue());
        // The curve is set on every cue even when both times are left unchanged.
        cue->setCurve (category, curve);
    }
    edited();
}

void CCueListContentView::cellDoubleClicked (int row, int, const juce::MouseEvent&)
{
    // A double click and Return both go to the cue of that row.
    if (cueList != nullptr && row >= 0)
        cueList->goToCueIndex (row, -1.0f);
}

void CCueListContentView::returnKeyPressed (int lastRowSelected)
{
    if (cueList != nullptr && lastRowSelected >= 0)
        cueList->goToCueIndex (lastRowSelected, -1.0f);
}

void CCueListContentView::backgroundClicked (const juce::MouseEvent&)
{
    editedColumn = 0;
    table.deselectAllRows();
}

void CCueListContentView::deleteKeyPressed (int)
{
    // Delete acts only with Ctrl held, and then only after the confirmation.
    if (! juce::ModifierKeys::currentModifiers.isCtrlDown())
        return;
    if (CConfirmation::ask ("Confirm", "Are you sure to delete the selected cues?"))
        deleteSelectedCues();
}

void CCueListContentView::deleteSelectedCues()
{
    const auto sel = getSelectedCues();
    for (auto& cue : sel)
        if (cue != nullptr && cueList != nullptr)
            cueList->deleteCue (cue->getID());
    if (! sel.isEmpty())
        edited();
    // The table refreshes even when nothing was selected.
    refresh();
}

void CCueListContentView::copy()
{
    const auto sel = getSelectedCues();
    if (sel.isEmpty())
        return;
    clipboard() = sel;
    showHUD ("Cue Copied");
}

void CCueListContentView::paste()
{
    auto* list = cueList.get();
    if (clipboard().isEmpty() || list == nullptr)
        return;

    int anchor = 0;
    // Pasting starts after the current cue, else after the last cue, else at anchor 0.
    if (auto current = list->getCurrentCue(); current != nullptr)
        anchor = current->getID();
    else if (auto last = list->getLastCue(); last != nullptr)
        anchor = last->getID();

    CueRefs pasted;
    // Iterating over a copy of the clipboard keeps the loop independent of any change to the
    // shared clipboard while cues are inserted.
    for (auto& source : juce::Array<juce::WeakReference<CCue>> (clipboard()))
    {
        if (source == nullptr)
            continue;
        auto copy = std::make_unique<CCue> (*source);
        // The copy stays owned here until insertCue accepts it. On refusal it is freed and no
        // further cues are pasted.
        if (! list->insertCue (copy.get(), anchor))
            break;
        // Each copy's ID becomes the anchor for the next one, so the copies chain in clipboard
        // order.
        anchor = copy->getID();
        pasted.add (copy.release());
    }

    if (pasted.isEmpty())
        return;
    edited();
    refresh();
    // The pasted cues end up selected, found by reference after the refresh.
    selectCues (pasted);
    showHUD ("Cue Pasted");
}

void CCueListContentView::showHUD (const juce::String& message)
{
    if (auto* main = findParentComponentOfClass<CMainComponent>())
        main->showHUDMessage (message);
}

void CCueListContentView::buttonClicked (juce::Button* button)
{
    // Both buttons act on the shown list, so without one they do nothing.
    if (cueList == nullptr)
        return;

    if (button == &optionsButton)
    {
        juce::DialogWindow::LaunchOptions options;
        options.content.setOwned (new CCuelistOptionDialog (cueList));
        options.dialogTitle = "Cuelist Options - " + cueList->getName();
        options.dialogBackgroundColour = getBackgroundColour();
        options.resizable = false;
        options.launchAsync();
    }
    else if (button == &renameButton)
    {
        // The dialog holds the list weakly, so a rename answered after the list is deleted does
        // nothing.
        juce::WeakReference<CCueList> list (cueList);
        CDataEntryDialog::show ("Cuelist Name", "name", cueList->getName(), [list] (juce::String text)
        {
            if (list != nullptr)
            {
                list->setName (text);
                CEngine::getInstance()->setChanged (true);
            }
        }, {});
    }
}

juce::ApplicationCommandTarget* CCueListContentView::getNextCommandTarget()
{
    // Commands this view does not handle pass to the nearest parent that is a command target.
    return findFirstTargetParentComponent();
}

void CCueListContentView::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    commands.add (copyCommand);
    commands.add (pasteCommand);
}

void CCueListContentView::getCommandInfo (juce::CommandID command, juce::ApplicationCommandInfo& result)
{
    if (command == copyCommand)
    {
        result.setInfo ("Copy selected cues", {}, "Edit", 0);
        result.addDefaultKeypress ('c', juce::ModifierKeys::ctrlModifier);
    }
    else if (command == pasteCommand)
    {
        result.setInfo ("Paste cues", {}, "Edit", 0);
        result.addDefaultKeypress ('v', juce::ModifierKeys::ctrlModifier);
    }
}

bool CCueListContentView::perform (const InvocationInfo& info)
{
    if (info.commandID == copyCommand)
        copy();
    else if (info.commandID == pasteCommand)
        paste();
    else
        return false;
    // Returning false for any other command lets the command manager try the next target.
    return true;
}
