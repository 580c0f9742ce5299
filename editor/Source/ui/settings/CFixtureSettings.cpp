/*
 * Shows the engine's fixtures in a table sorted by the header's chosen column, and turns
 * right-clicks, the delete key and the patch button into edits made through the engine. refresh
 * copies the engine's fixture list into fixtures and sorts it; it runs on construction, on sort
 * changes and whenever the engine sends "fixture". Edits work on a Selection of weak references
 * captured at the click, so a fixture deleted while a dialog or menu is open is skipped rather
 * than touched. editColumnId marks the column being edited, so paintCell outlines its selected
 * cells until the edit is dismissed.
 */
#include "CFixtureSettings.h"

#include "CConfirmation.h"
#include "CDataEntryDialog.h"
#include "CEngine.h"
#include "CFixtureSorter.h"
#include "CPatchDialog.h"
#include "FixtureColumns.h"
#include "ThemeColours.h"

#include <algorithm>

// Titles of the two columns found only on this page; their IDs come from FixtureColumns::columnID,
// like the shared ones.
const juce::String CFixtureSettings::panInvertColumn { "Pan Invert" };
const juce::String CFixtureSettings::tiltInvertColumn { "Tilt Invert" };

namespace
{
bool isColumn (int columnID, const juce::String& title)
{
    return columnID == FixtureColumns::columnID (title);
}

template <typename Function>
void forEachLiving (const CFixtureSettings::Selection& selection, Function&& function)
{
    // k counts only living fixtures: for a selection of three whose second has gone, the calls get
    // k 0 and 1, with no gap.
    int k = 0;
    for (const auto& fixture : selection)
        if (auto* living = fixture.get())
            function (*living, k++);
}
} // namespace

CFixtureSettings::CFixtureSettings() : engine (CEngine::getInstance())
{
    table.setModel (this);
    table.setRowHeight (25);
    table.setMultipleSelectionEnabled (true);

    const std::pair<const juce::String*, int> columns[] = {
        { &FixtureColumns::id, 50 },       { &FixtureColumns::name, 150 },    { &FixtureColumns::type, 120 },
        { &FixtureColumns::layer, 120 },   { &FixtureColumns::universe, 50 }, { &FixtureColumns::address, 50 },
        { &panInvertColumn, 60 },          { &tiltInvertColumn, 60 },
    };
    for (const auto& column : columns)
        table.getHeader().addColumn (*column.first, FixtureColumns::columnID (*column.first), column.second, 30, -1);

    addAndMakeVisible (table);
    hintLabel.setText ("Add fixtures here, cmd/ctrl + backspace to remove", juce::dontSendNotification);
    addAndMakeVisible (hintLabel);
    patchButton.addListener (this);
    addAndMakeVisible (patchButton);

    engine->addListener (this);
    refresh();
}

CFixtureSettings::~CFixtureSettings()
{
    engine->removeListener (this);
    // Detached here so the table holds no pointer to this model while the page is torn down.
    table.setModel (nullptr);
}

void CFixtureSettings::resized()
{
    table.setBounds (0, 50, getWidth(), getHeight() - 50);
    patchButton.setBounds (getWidth() - 150, 5, 150, 30);
    hintLabel.setBounds (0, 0, getWidth() - 160, 25);
}

void CFixtureSettings::refresh()
{
    fixtures = engine->getFixtures();

    const CFixtureSorter sorter (table.getHeader().getSortColumnId(), table.getHeader().isSortedForwards());
    // Stable, so fixtures the sorter finds equal keep the engine's order; empty references sort
    // after all others and compare equal among themselves.
    std::stable_sort (fixtures.begin(), fixtures.end(), [&sorter] (const auto& a, const auto& b)
    {
        if (a == nullptr || b == nullptr)
            return a != nullptr && b == nullptr;
        return sorter.compareElements (a.get(), b.get()) < 0;
    });

    table.updateContent();
    table.repaint();
}

CFixtureSettings::Selection CFixtureSettings::getSelectedFixtures() const
{
    Selection selection;
    const auto rows = table.getSelectedRows();

    for (int r = 0; r < rows.getNumRanges(); ++r)
    {
        const auto range = rows.getRange (r);
        // Each range is half-open, so a range 3 to 6 covers rows 3, 4 and 5; rows past the list or
        // holding an empty reference are left out.
        for (int row = range.getStart(); row < range.getEnd(); ++row)
            if (juce::isPositiveAndBelow (row, fixtures.size()) && fixtures.getReference (row) != nullptr)
                selection.add (fixtures.getReference (row));
    }

    return selection;
}

juce::StringArray CFixtureSettings::generateNames (const juce::String& baseName, int count)
{
    // A single fixture keeps the name exactly as typed, digits and all.
    if (count == 1)
        return { baseName };

    int first = baseName.getTrailingIntValue();
    // With no trailing number, or a trailing 0, numbering starts at 1: "Wash" for two fixtures
    // gives "Wash 1" and "Wash 2", and "Spot5" for three gives "Spot 5", "Spot 6" and "Spot 7".
    if (first == 0)
        first = 1;

    const auto stem = baseName.trimCharactersAtEnd ("0123456789");
    juce::StringArray names;
    for (int i = 0; i < count; ++i)
        names.add (stem + " " + juce::String (first + i));

    return names;
}

void CFixtureSettings::changeMessage (CChangeBroadcaster*, const juce::String message)
{
    if (message == "fixture")
        refresh();
}

void CFixtureSettings::paintRowBackground (juce::Graphics& g, int, int width, int height, bool selected)
{
    g.setColour (table.getHeader().findColour (juce::TableHeaderComponent::outlineColourId));
    // Draws a separator along each row's bottom in the header's outline colour; the selection fill
    // stops a pixel short so the line stays visible.
    g.drawLine (0.0f, (float) height - 1.0f, (float) width, (float) height);

    if (selected)
    {
        g.setColour (getTableSelectionColour());
        g.fillRect (0, 0, width, height - 1);
    }
}

void CFixtureSettings::paintCell (juce::Graphics& g, int row, int columnID, int width, int height, bool selected)
{
    g.setColour (getTextColour());
    g.setFont (15.0f);

    auto* fixture = juce::isPositiveAndBelow (row, fixtures.size()) ? fixtures.getReference (row).get() : nullptr;
    if (fixture == nullptr)
        return;

    const auto profile = fixture->getProfile();
    // A fixture without a profile draws an empty row.
    if (profile == nullptr)
        return;

    // Every cell of a fixture whose hasAddressConflict is true is drawn in the alert colour.
    if (fixture->hasAddressConflict())
        g.setColour (getAlertColour());

    juce::String text;
    if (isColumn (columnID, FixtureColumns::id))              text = juce::String (fixture->getID());
    else if (isColumn (columnID, FixtureColumns::name))       text = fixture->getName();
    else if (isColumn (columnID, FixtureColumns::type))       text = profile->getModel();
    else if (isColumn (columnID, FixtureColumns::universe))   text = juce::String (fixture->getUniverse());
    else if (isColumn (columnID, FixtureColumns::address))    text = juce::String (fixture->getAddress());
    else if (isColumn (columnID, FixtureColumns::layer))      text = fixture->getLayer();
    else if (isColumn (columnID, panInvertColumn))            text = fixture->panInvert.load() ? "x" : "";
    else if (isColumn (columnID, tiltInvertColumn))           text = fixture->tiltInvert.load() ? "x" : "";

    g.drawFittedText (text, 2, 0, width - 4, height, juce::Justification::centredLeft, 1, 0.0f);

    // Outlines the selected cells of the column whose edit dialog or menu is open.
    if (columnID == editColumnId && selected)
    {
        g.setColour (getHighlightColour());
        g.drawRect (0, 0, width, height, 1);
    }
}

void CFixtureSettings::finishEdit()
{
    repaint();
    table.repaint();
    engine->markDirty();
    engine->setChanged (true);
}

void CFixtureSettings::cellClicked (int, int columnID, const juce::MouseEvent& event)
{
    const auto selection = getSelectedFixtures();
    // Only a popup-menu click edits, and only when rows are selected; the selection is captured
    // here, so later clicks do not change what the edit applies to.
    if (! event.mods.isPopupMenu() || selection.isEmpty())
        return;

    editColumnId = columnID;
    auto* first = selection.getFirst().get();
    juce::Component::SafePointer<CFixtureSettings> safeThis (this);

    // The dialog is asynchronous: the OK callback applies rule to the captured selection, the
    // cancel callback clears the edit highlight, and both first check that the page still exists.
    const auto ask = [safeThis, selection] (const juce::String& message, const juce::String& label,
                                            const juce::String& initial,
                                            void (CFixtureSettings::*rule) (const Selection&, const juce::String&))
    {
        CDataEntryDialog::show (message, label, initial,
            [safeThis, selection, rule] (juce::String text)
            {
                if (safeThis != nullptr)
                    (safeThis.getComponent()->*rule) (selection, text);
            },
            [safeThis]
            {
                if (safeThis != nullptr)
                {
                    safeThis->editColumnId = 0;
                    safeThis->table.repaint();
                }
            });
    };

    // Each dialog opens on the first selected fixture's current value.
    if (isColumn (columnID, FixtureColumns::id))
        ask ("Make sure the ID is not already used by other fixtures", "ID", juce::String (first->getID()),
             &CFixtureSettings::applyID);
    else if (isColumn (columnID, FixtureColumns::name))
        ask ({}, "Name", first->getName(), &CFixtureSettings::applyName);
    else if (isColumn (columnID, FixtureColumns::universe))
        ask ({}, "Universe", juce::String (first->getUniverse()), &CFixtureSettings::applyUniverse);
    else if (isColumn (columnID, FixtureColumns::address))
        ask ({}, "Address", juce::String (first->getAddress()), &CFixtureSettings::applyAddress);
    else if (isColumn (columnID, FixtureColumns::layer))
        ask ({}, "Layer", first->getLayer(), &CFixtureSettings::applyLayer);
    else if (isColumn (columnID, FixtureColumns::type))
        showTypeMenu (selection);
    else if (isColumn (columnID, panInvertColumn))
        forEachLiving (selection, [] (CFixture& f, int) { f.panInvert.store (! f.panInvert.load()); });
    else if (isColumn (columnID, tiltInvertColumn))
        forEachLiving (selection, [] (CFixture& f, int) { f.tiltInvert.store (! f.tiltInvert.load()); });

    // Runs straight after the click, before any dialog or menu is answered; by then only the
    // invert toggles have changed anything.
    finishEdit();
}

void CFixtureSettings::showTypeMenu (const Selection& selection)
{
    auto* first = selection.getFirst().get();
    juce::PopupMenu menu;
    for (const auto& profile : engine->getProfiles())
        if (profile != nullptr)
            menu.addItem (profile->getID(), profile->getName(), true, first != nullptr && first->getProfileID() == profile->getID());

    juce::Component::SafePointer<CFixtureSettings> safeThis (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea (
                            juce::Rectangle<int> (juce::Desktop::getMousePosition(), juce::Desktop::getMousePosition())),
                        [safeThis, selection] (int result)
                        {
                            // A dismissed menu gives 0, which applyType treats as cancelling.
                            if (safeThis != nullptr)
                                safeThis->applyType (selection, result);
                        });
}

void CFixtureSettings::applyID (const Selection& selection, const juce::String& text)
{
    const int n = text.getIntValue();
    // A number below 1, or text that does not read as a number, changes nothing. IDs go out
    // consecutively: n 10 over three living fixtures gives 10, 11 and 12.
    if (n > 0)
    {
        // Captured before the moves: each move sends "fixture", which rebuilds the rows.
        forEachLiving (selection, [this, n] (CFixture& f, int k) { engine->moveObject ("fixture", f.getID(), n + k, true); });
        engine->setChanged (true);
    }
    table.repaint();
}

void CFixtureSettings::applyName (const Selection& selection, const juce::String& text)
{
    int living = 0;
    // Counting first makes generateNames produce exactly one name per living fixture, indexed by
    // the same k.
    forEachLiving (selection, [&living] (CFixture&, int) { ++living; });
    const auto names = generateNames (text, living);
    forEachLiving (selection, [&names] (CFixture& f, int k) { f.setName (names[k]); });
    engine->setChanged (true);
    table.repaint();
}

void CFixtureSettings::applyUniverse (const Selection& selection, const juce::String& text)
{
    const int universe = text.getIntValue();
    // Each fixture keeps its own address and moves to the typed universe.
    forEachLiving (selection, [universe] (CFixture& f, int) { f.setPatch (universe, f.getAddress()); });
    engine->markDirty();
    engine->setChanged (true);
    table.repaint();
}

void CFixtureSettings::applyAddress (const Selection& selection, const juce::String& text)
{
    juce::StringArray numbers;
    numbers.addTokens (text, false);
    // One number patches the fixtures back to back by footprint: "1" over two 16-channel fixtures
    // gives 1 and 17.
    int running = text.getIntValue();

    forEachLiving (selection, [&] (CFixture& f, int k)
    {
        const auto profile = f.getProfile();
        // A missing profile, or a footprint below 1, counts as one channel.
        const int footprint = profile != nullptr ? juce::jmax (1, profile->getFootprint()) : 1;

        int address = running;
        running += footprint;
        // Several numbers give each fixture its own: "1 100" gives 1 and 100, and a third
        // 16-channel fixture beyond the list takes the running value 33. Address 500 with 16
        // channels would end at 515 and is refused.
        if (numbers.size() > 1 && k < numbers.size())
            address = numbers[k].getIntValue();

        // A range that runs past the universe's last channel is refused; the fixture keeps its patch.
        if (address >= 1 && address + footprint - 1 <= 512)
            f.setPatch (f.getUniverse(), address);
    });

    engine->markDirty();
    engine->setChanged (true);
    table.repaint();
}

void CFixtureSettings::applyLayer (const Selection& selection, const juce::String& text)
{
    forEachLiving (selection, [&text] (CFixture& f, int) { f.setLayer (text); });
    engine->setChanged (true);
    table.repaint();
    // The "fixture" message runs refresh, so a table sorted by layer takes its new order.
    engine->sendChangeMessage ("fixture");
}

void CFixtureSettings::applyType (const Selection& selection, int profileID)
{
    // Profile ID 0 is the dismissed menu, so only the highlight is cleared.
    if (profileID == 0)
        editColumnId = 0;
    else if (CConfirmation::ask ("Confirm", "Are you sure to change fixture type?"))
    {
        forEachLiving (selection, [profileID] (CFixture& f, int) { f.setProfileID (profileID); });
        engine->markDirty();
        engine->setChanged (true);
    }

    table.repaint();
}

void CFixtureSettings::backgroundClicked (const juce::MouseEvent&)
{
    // Row -1 clears the selection.
    table.selectRow (-1);
}

void CFixtureSettings::sortOrderChanged (int, bool)
{
    refresh();
}

void CFixtureSettings::deleteKeyPressed (int)
{
    const auto selection = getSelectedFixtures();
    if (selection.isEmpty() || ! CConfirmation::ask ("Confirm", "Are you sure to delete selected fixtures?"))
        return;

    juce::Array<int> ids;
    // IDs are gathered in one pass before any removal, so removals, which change the engine's
    // fixtures, never run while the weak selection is being walked.
    forEachLiving (selection, [&ids] (CFixture& f, int) { ids.add (f.getID()); });
    for (const int id : ids)
        engine->removeFixture (id);
}

void CFixtureSettings::buttonClicked (juce::Button* button)
{
    if (button != &patchButton)
        return;

    juce::Component::SafePointer<CFixtureSettings> safeThis (this);
    CPatchDialog::show ([safeThis] (int firstID, int quantity)
    {
        // A firstID of 0 means nothing was patched.
        if (safeThis == nullptr || firstID == 0)
            return;

        // The new fixtures' "fixture" messages were delivered before this, so their rows are there.
        safeThis->refresh();
        const auto& rows = safeThis->fixtures;
        for (int i = 0; i < rows.size(); ++i)
        {
            if (rows.getReference (i) != nullptr && rows.getReference (i)->getID() == firstID)
            {
                // Selects quantity rows from the first new fixture's row: 4 fixtures found at row
                // 10 select rows 10 to 13.
                safeThis->table.selectRangeOfRows (i, i + quantity - 1, false);
                break;
            }
        }
    });
}
