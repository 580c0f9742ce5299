/*
 * Shows the changes of the programmer, or of the main executer's current cue, as a grid with one
 * row per fixture: a header cell, then one cell for each parameter that has a change. The grid is
 * rebuilt on the programmer's "modified" message in programmer mode and on any change of the main
 * executer in current-cue mode. Clicks and a lasso fill selectedCells, whose change callback
 * copies the selection into each cell's look. Delete releases or removes the selected changes
 * while the deleting flag holds off refreshes, then rebuilds the grid once. The Preset option has
 * no data, so its grid stays empty.
 */
#include "CChangeEditor.h"

#include "CChangeData.h"
#include "CCue.h"
#include "CCueList.h"
#include "CEngine.h"
#include "CExecuter.h"
#include "CFixture.h"
#include "CParameterValue.h"
#include "CParameterValueChange.h"

namespace
{
// The viewed component only holds the cells: clicks in its gaps are not the panel's.
struct CellHolder : juce::Component
{
};
} // namespace

// The viewport is later given ownership of content, so the editor never deletes it itself.
CChangeEditor::CChangeEditor() : content (new CellHolder()), engine (CEngine::getInstance())
{
    setName ("Change Editor");
    engine->getProgrammer().addListener (this);
    // Only a main executer that exists at construction gets this listener, and the destructor
    // removes it under the same check.
    if (auto main = engine->getMainExecuter())
        main->addChangeListener (this);

    viewport.setViewedComponent (content, true);
    viewport.setScrollBarsShown (true, true, false, false);
    addAndMakeVisible (viewport);

    selectedCells.addChangeListener (this);
    setOption (programmerOption);
    setWantsKeyboardFocus (true);
}

CChangeEditor::~CChangeEditor()
{
    engine->getProgrammer().removeListener (this);
    if (auto main = engine->getMainExecuter())
        main->removeChangeListener (this);
    selectedCells.removeChangeListener (this);
    // The selection is emptied before the cells go, so it never holds pointers to deleted cells.
    selectedCells.deselectAll();
    removeChildComponent (&lasso);
    rows.clear();
}

// The option indices follow this order: 0 is the programmer and 1 is the current cue.
juce::StringArray CChangeEditor::getOptions() { return { "Programmer", "Current Cue", "Preset" }; }

juce::WeakReference<CCue> CChangeEditor::getCurrentCue()
{
    if (auto main = engine->getMainExecuter())
        if (auto list = main->getCueList())
            return list->getCurrentCue();
    return {};
}

CChangeData* CChangeEditor::getChangeData()
{
    // The programmer's collected changes are returned by address. The pointer only stays valid
    // while the programmer keeps that data.
    if (option == programmerOption)
        return &engine->getProgrammer().collectChanges();
    if (option == currentCueOption)
        if (auto* cue = getCurrentCue().get())
            return &cue->getData();
    // Preset, or current-cue mode with no running cue, gives no data.
    return nullptr;
}

void CChangeEditor::refresh()
{
    // The selection is cleared before the rows are, because the rows own every cell.
    selectedCells.deselectAll();
    rows.clear();

    if (auto* data = getChangeData())
    {
        for (const auto& fixtureRef : data->getFixtures())
        {
            auto* fixture = fixtureRef.get();
            if (fixture == nullptr)
                continue;

            // Rows own the cells, while content only displays them.
            auto* row = rows.add (new juce::OwnedArray<CChangeCell>());
            auto* header = row->add (new CChangeCell (fixture));
            header->editor = this;
            content->addAndMakeVisible (header);

            for (const auto& valueRef : fixture->getParameterValues())
            {
                auto* value = valueRef.get();
                if (value == nullptr)
                    continue;
                // A parameter without a change gets no cell, but its fixture still gets a header.
                auto change = data->getChange (fixture->getID(), value->getParameter().getType());
                if (change == nullptr)
                    continue;
                auto* cell = row->add (new CChangeCell (fixture, value, change));
                cell->editor = this;
                content->addAndMakeVisible (cell);
            }
        }
    }

    resized();
    repaint();
}

void CChangeEditor::resized()
{
    viewport.setBounds (getLocalBounds());

    int right = 0, bottom = 0;
    for (int r = 0; r < rows.size(); ++r)
    {
        auto& row = *rows.getUnchecked (r);
        for (int c = 0; c < row.size(); ++c)
        {
            // Cell c of row r is placed at (columnStep × c, rowStep × r), so every row starts with
            // its header in column 0.
            const juce::Rectangle<int> bounds (columnStep * c, rowStep * r, cellWidth, cellHeight);
            row.getUnchecked (c)->setBounds (bounds);
            right = juce::jmax (right, bounds.getRight());
            bottom = juce::jmax (bottom, bounds.getBottom());
        }
    }
    // content is sized to the cells' extent, which lets the viewport scroll. With no rows it
    // becomes 0 by 0.
    content->setBounds (0, 0, right, bottom);
}

void CChangeEditor::changeMessage (CChangeBroadcaster* source, const juce::String message)
{
    // Messages from other broadcasters, or any message in another mode, are ignored.
    if (source != &engine->getProgrammer() || option != programmerOption)
        return;
    // During a delete, the programmer's "modified" messages must not rebuild the rows that the
    // loop is still walking.
    if (message == "modified" && ! deleting)
        refresh();
}

void CChangeEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &selectedCells)
        updateCellSelection();
    else if (auto main = engine->getMainExecuter(); main != nullptr && source == main.get())
    {
        if (option == currentCueOption && ! deleting)
            refresh();
    }
}

void CChangeEditor::updateCellSelection()
{
    for (auto* row : rows)
        for (auto* cell : *row)
            cell->setSelected (selectedCells.isSelected (cell));
}

void CChangeEditor::cellClicked (CChangeCell* cell, const juce::MouseEvent& event)
{
    // Clicking a selected cell deselects it, and otherwise the modifier keys decide whether the
    // cell joins or replaces the selection.
    if (selectedCells.isSelected (cell))
        selectedCells.deselect (cell);
    else
        selectedCells.addToSelectionBasedOnModifiers (cell, event.mods);
}

void CChangeEditor::findLassoItemsInArea (juce::Array<CChangeCell*>& results, const juce::Rectangle<int>& area)
{
    for (auto* row : rows)
        for (auto* cell : *row)
            if (getLocalArea (cell->getParentComponent(), cell->getBounds()).intersects (area))
                results.add (cell);
}

void CChangeEditor::mouseDown (const juce::MouseEvent& e)
{
    // The lasso is a child only while a drag is in progress.
    addAndMakeVisible (lasso);
    lasso.beginLasso (e, this);
}

void CChangeEditor::mouseDrag (const juce::MouseEvent& e) { lasso.dragLasso (e); }

void CChangeEditor::mouseUp (const juce::MouseEvent& e)
{
    lasso.endLasso();
    removeChildComponent (&lasso);
    // A plain click in a gap clears the selection, while a drag keeps what the lasso picked.
    if (! e.mouseWasDraggedSinceMouseDown())
        selectedCells.deselectAll();
}

bool CChangeEditor::keyPressed (const juce::KeyPress& key)
{
    // Any key other than Delete is passed on.
    if (key.getKeyCode() != juce::KeyPress::deleteKey)
        return false;

    auto* data = getChangeData();
    if (data == nullptr)
        return false;

    // deleting stays true until the loop ends and keeps both listeners from refreshing.
    deleting = true;
    auto& programmer = engine->getProgrammer();
    // A change taken out of the running cue also leaves the stage: the cue no longer knows it, so going
    // off would never release it.
    auto* cue = option == currentCueOption ? getCurrentCue().get() : nullptr;
    const auto releaseLive = [cue] (CParameterValue& value)
    {
        if (cue != nullptr)
            value.release (CParameterValueChange::sourceCue, cue->getCueListID(), cue->getID(), 0.0f, 0.0f);
    };
    // The selection is copied: releasing changes may rebuild the programmer's data under the cells.
    const auto cells = selectedCells.getItemArray();
    for (auto* cell : cells)
    {
        auto* fixture = cell->getFixture().get();
        if (fixture == nullptr)
            continue;

        if (cell->isHeader())
        {
            // In programmer mode, the programmer releases the whole fixture.
            if (option == programmerOption)
                programmer.releaseFixture (fixture->getID());
            else
            {
                // Only parameters that have a change in this cue are released from the stage, and
                // then the fixture's changes are removed from the cue data.
                for (const auto& valueRef : fixture->getParameterValues())
                    if (auto* value = valueRef.get())
                        if (data->getChange (fixture->getID(), value->getParameter().getType()) != nullptr)
                            releaseLive (*value);
                data->removeFixture (fixture->getID());
            }
        }
        else if (auto* value = cell->getParameterValue().get())
        {
            const auto type = value->getParameter().getType();
            if (option == programmerOption)
                programmer.releaseFixtureParameter (fixture->getID(), type);
            else
            {
                // The change is released on stage before it is removed from the data, while the
                // cue still exists.
                releaseLive (*value);
                data->removeChange (fixture->getID(), type);
            }
        }
    }
    // The deleted changes are picked up at the next render, and the show is marked as changed.
    engine->markDirty();
    engine->setChanged (true);
    deleting = false;
    // The flag is cleared before the one rebuild, which replaces every cell that the selection
    // pointed to.
    refresh();
    resized();
    return true;
}
