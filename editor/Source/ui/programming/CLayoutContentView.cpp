/*
 * Shows the fixtures of one layout as cells at their stored positions, with the whole view scaled
 * by the layout's zoom. A lasso, clicks and modifier keys change a set of selected cells. Each
 * change of that set is copied into the programmer's selection, and programmer selection messages
 * are copied back without echo. Dragging a cell moves every other selected cell by the same
 * offset, and every move is written into the layout. Cells outside the visible area are removed as
 * children but keep their bounds. Context menus add the programmer's selected fixtures, remove
 * cells, or spread the selected cells evenly.
 */
#include "CLayoutContentView.h"

#include "CConfirmation.h"
#include "CEngine.h"
#include "CFixture.h"
#include "CLayout.h"
#include "ThemeColours.h"

#include <cmath>
#include <unordered_set>

namespace
{
std::unordered_set<int> selectedIDs (CEngine& engine)
{
    std::unordered_set<int> ids;
    for (int id : engine.getProgrammer().getSelectedFixtureIDs())
        ids.insert (id);
    return ids;
}

// Positions are kept where the view can show them: never left of or above its origin.
juce::Point<int> insideArea (juce::Point<int> position)
{
    return { juce::jmax (0, position.x), juce::jmax (0, position.y) };
}
} // namespace

CLayoutContentView::CLayoutContentView() : engine (CEngine::getInstance())
{
    addChildComponent (lasso);
    constrainer.setMinimumOnscreenAmounts (100, 100, 100, 100);
    selectedCells.addChangeListener (this);
    engine->getProgrammer().addListener (this);
    engine->addListener (this);
}

CLayoutContentView::~CLayoutContentView()
{
    engine->getProgrammer().removeListener (this);
    engine->removeListener (this);
    selectedCells.removeChangeListener (this);
    removeChildComponent (&lasso);
    clearCells();
}

float CLayoutContentView::usableZoom (float zoom)
{
    // A zoom read from a file is stored as it was: 0 would divide by zero, a negative one mirror the view.
    if (! std::isfinite (zoom) || zoom <= 0.0f)
        return 1.0f;
    // A usable zoom is clamped to the range 0.5 to 2, so 3 becomes 2 and 0.2 becomes 0.5.
    return juce::jlimit (0.5f, 2.0f, zoom);
}

void CLayoutContentView::clearCells()
{
    // The selection is emptied and its notice delivered at once, while the cells still exist. Drag
    // starts are dropped too, so nothing keeps a pointer to a deleted cell.
    selectedCells.deselectAll();
    selectedCells.dispatchPendingMessages();
    dragStarts.clear();
    cells.clear();
}

CLayoutFixtureCell* CLayoutContentView::getCell (int fixtureID) const
{
    for (auto* cell : cells)
        if (cell->getFixtureID() == fixtureID)
            return cell;
    return nullptr;
}

void CLayoutContentView::setLayout (juce::WeakReference<CLayout> layout)
{
    // The same layout is rebuilt only when it is null but cells remain, as after the layout was
    // deleted; the cells are then cleared.
    if (layout == shownLayout && (layout != nullptr || cells.isEmpty()))
        return;

    shownLayout = layout;
    auto* l = layout.get();
    if (l == nullptr)
    {
        clearCells();
        return;
    }

    // The zoom transforms the whole view, so cell positions and sizes stay in layout units.
    setTransform (juce::AffineTransform::scale (usableZoom (l->getZoom())));
    clearCells();
    // addCell leaves out any fixture the engine no longer knows.
    for (int id : l->getFixtureIDs())
        addCell (id, l->getPosition (id));
    layoutCells();
}

void CLayoutContentView::layoutCells()
{
    auto* layout = shownLayout.get();
    if (layout == nullptr)
        return;

    const float zoom = usableZoom (layout->getZoom());
    int width = 0, height = 0;
    const auto selected = selectedIDs (*engine);
    for (auto* cell : cells)
    {
        const int id = cell->getFixtureID();
        cell->setBounds (juce::Rectangle<int> (CLayoutFixtureCell::size, CLayoutFixtureCell::size)
                             .withPosition (insideArea (layout->getPosition (id))));
        // The content size tracks the rightmost and lowest cell, plus a 10-unit margin.
        if (cell->getRight() > width)
            width = cell->getRight() + 10;
        if (cell->getBottom() > height)
            height = cell->getBottom() + 10;
        if (auto f = engine->getFixture (id))
        {
            cell->setTooltip (juce::String (id) + ": " + f->getPatchText());
            cell->updateState (selected.count (id) > 0);
        }
    }

    // The view is at least as large as its parent in layout units. At zoom 2, an 800-pixel-wide
    // parent needs 400 units, so the view fills the viewport.
    setSize ((int) juce::jmax ((float) getParentWidth() / zoom, (float) width),
             (int) juce::jmax ((float) getParentHeight() / zoom, (float) height));
    updateVisibleCells();
}

void CLayoutContentView::updateVisibleCells()
{
    // Before the view sits in a viewport every cell stays a child.
    auto* holder = getParentComponent();
    if (holder == nullptr)
        return;

    // The parent's bounds are mapped into this view's zoomed coordinates and widened by
    // visibleMargin, so cells just outside are already children when they scroll into sight.
    const auto visible = getLocalArea (holder, holder->getLocalBounds()).expanded (visibleMargin);
    std::unordered_set<int> selected;
    bool added = false;
    for (auto* cell : cells)
    {
        // A cell out of view keeps its bounds while not being a child, so the lasso and dragging
        // still find it.
        const bool shown = cell->getParentComponent() == this;
        if (cell->getBounds().intersects (visible) != shown)
        {
            if (shown)
                removeChildComponent (cell);
            else
            {
                // The programmer's selection is read only when a cell is actually added, and at
                // most once per pass.
                if (! added)
                    selected = selectedIDs (*engine);
                addAndMakeVisible (cell);
                cell->updateState (selected.count (cell->getFixtureID()) > 0);
                added = true;
            }
        }
    }
    // Newly added children lie on top of the lasso, so the lasso is raised again.
    if (added)
        lasso.toFront (false);
}

void CLayoutContentView::addCell (int fixtureID, juce::Point<int> position)
{
    auto* layout = shownLayout.get();
    // No cell is added without a shown layout or for an id the engine does not know.
    if (layout == nullptr || engine->getFixture (fixtureID) == nullptr)
        return;

    position = insideArea (position);
    auto* cell = new CLayoutFixtureCell (fixtureID);
    cell->setTopLeftPosition (position);
    cell->delegate = this;
    // The layout receives the clamped position, the same one the cell is shown at.
    layout->addFixture (fixtureID, position);
    addAndMakeVisible (cell);
    cells.add (cell);
    // The lasso draws over the cells.
    lasso.toFront (false);
}

void CLayoutContentView::updateCells()
{
    // The selection is read once for all cells, not once per cell. Cells out of view catch up when they
    // come into view.
    const auto selected = selectedIDs (*engine);
    for (auto* cell : cells)
        if (cell->getParentComponent() == this)
            cell->updateState (selected.count (cell->getFixtureID()) > 0);
}

void CLayoutContentView::selectionToProgrammer()
{
    auto& programmer = engine->getProgrammer();
    // Every fixture of this layout is deselected, and the selected cells' fixtures are selected,
    // without notifying; then one selection message goes out. Fixtures selected in the programmer
    // but absent from this layout keep their state.
    for (auto* cell : cells)
        programmer.deselect (cell->getFixtureID(), false);
    for (auto* cell : selectedCells)
        programmer.select (cell->getFixtureID(), false);
    programmer.sendChangeMessage ("selection");
    updateCells();
}

void CLayoutContentView::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &selectedCells)
        selectionToProgrammer();
}

void CLayoutContentView::changeMessage (CChangeBroadcaster*, const juce::String message)
{
    if (message == "selection")
    {
        // Mirrors the programmer without sending it back: the set's pending notice is dropped while the
        // view does not listen.
        selectedCells.removeChangeListener (this);
        const auto selected = selectedIDs (*engine);
        for (auto* cell : cells)
        {
            if (selected.count (cell->getFixtureID()) > 0)
                selectedCells.addToSelection (cell);
            else
                selectedCells.deselect (cell);
        }
        selectedCells.dispatchPendingMessages();
        selectedCells.addChangeListener (this);
        updateCells();
    }
    else if (message == "dmxOutput")
        updateCells();
}

void CLayoutContentView::paint (juce::Graphics& g) { g.fillAll (getBackgroundColour()); }

void CLayoutContentView::findLassoItemsInArea (juce::Array<CLayoutFixtureCell*>& results, const juce::Rectangle<int>& area)
{
    // Lasso hits include cells out of view, which keep their bounds without being children.
    for (auto* cell : cells)
        if (cell->getBounds().intersects (area))
            results.add (cell);
}

void CLayoutContentView::mouseDown (const juce::MouseEvent& e)
{
    // Every press on the background begins a lasso; whether it was a plain click is decided on
    // release.
    lasso.beginLasso (e, this);
    lasso.toFront (false);
}

void CLayoutContentView::mouseDrag (const juce::MouseEvent& e) { lasso.dragLasso (e); }

void CLayoutContentView::mouseUp (const juce::MouseEvent& e)
{
    lasso.endLasso();
    // After a drag, the lasso has already done the selecting, so nothing else happens; nothing
    // happens either without a layout.
    if (shownLayout == nullptr || e.mouseWasDraggedSinceMouseDown())
        return;

    if (e.mods.isPopupMenu())
    {
        // The click point is taken in this view's coordinates now, because the menu answers later.
        // The safe pointer drops the answer if the view has gone by then.
        const auto position = e.position.roundToInt();
        juce::PopupMenu menu;
        menu.addItem (addSelectedItem, "Add selected fixtures");
        juce::Component::SafePointer<CLayoutContentView> safe (this);
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea (
                                juce::Rectangle<int> (e.getScreenPosition(), e.getScreenPosition())),
                            [safe, position] (int result)
                            {
                                if (safe != nullptr && result == addSelectedItem)
                                    safe->addSelectedFixtures (position);
                            });
    }
    else if (e.mods.isLeftButtonDown() || ! e.mods.isAnyMouseButtonDown())
        selectedCells.deselectAll();
}

void CLayoutContentView::addSelectedFixtures (juce::Point<int> position)
{
    auto* layout = shownLayout.get();
    if (layout == nullptr)
        return;

    int k = 0;
    for (int id : engine->getProgrammer().getSelectedFixtureIDs())
    {
        // Fixtures already in the layout or unknown to the engine are skipped, and k counts only
        // the added ones. Added cells therefore sit in a row from the click, addStep apart: at
        // position.x, then plus addStep, then plus twice addStep.
        if (layout->containsFixture (id) || engine->getFixture (id) == nullptr)
            continue;
        addCell (id, position + juce::Point<int> (addStep * k, 0));
        ++k;
    }
    // layoutCells updates the content size, the tooltips and the visible children for the new
    // cells.
    layoutCells();
    selectedCells.deselectAll();
}

void CLayoutContentView::cellClicked (CLayoutFixtureCell* cell, const juce::MouseEvent& event)
{
    if (! event.mods.isPopupMenu())
    {
        // A plain click selects only this cell; with modifier keys the click changes the selection
        // instead of replacing it.
        selectedCells.addToSelectionBasedOnModifiers (cell, event.mods);
        return;
    }

    juce::PopupMenu menu;
    menu.addItem (removeSelectedItem, "Remove selected fixtures");
    // Spreading needs at least two cells, so its items appear only then.
    if (selectedCells.getNumSelected() > 1)
    {
        menu.addItem (spreadHorizontallyItem, "Spread evenly horizontaly");
        menu.addItem (spreadVerticallyItem, "Spread evenly vertically");
    }
    juce::Component::SafePointer<CLayoutContentView> safe (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (cell),
                        [safe] (int result)
                        {
                            if (safe != nullptr)
                                safe->handleCellMenu (result);
                        });
}

void CLayoutContentView::handleCellMenu (int itemID)
{
    if (itemID == removeSelectedItem)
        removeSelectedCells();
    else if (itemID == spreadHorizontallyItem)
        spreadSelected (true);
    else if (itemID == spreadVerticallyItem)
        spreadSelected (false);
}

void CLayoutContentView::removeSelectedCells()
{
    if (selectedCells.getNumSelected() == 0 || shownLayout == nullptr)
        return;
    if (! CConfirmation::ask ("TavloDMX", "Do you really want to remove the selected fixture(s) from this layout?"))
        return;

    // The question ran a modal loop: the layout may have gone meanwhile.
    auto* layout = shownLayout.get();
    if (layout == nullptr)
        return;

    // The items are copied first because deselecting empties the set. The deselect notice is sent
    // at once, so the programmer drops these fixtures while their cells still exist.
    const auto toRemove = selectedCells.getItemArray();
    selectedCells.deselectAll();
    selectedCells.dispatchPendingMessages();
    for (auto* cell : toRemove)
    {
        // A cell that went away during the modal question is skipped.
        if (! cells.contains (cell))
            continue;
        layout->removeFixture (cell->getFixtureID());
        // The drag start is erased before the cell is deleted, so no key points at a deleted cell.
        dragStarts.erase (cell);
        cells.removeObject (cell);
    }
    engine->setChanged (true);
}

void CLayoutContentView::spreadSelected (bool horizontally)
{
    const auto selected = selectedCells.getItemArray();
    const int n = selected.size();
    if (n < 2 || shownLayout == nullptr)
        return;

    // First and last are taken in the set's order, not by position. Cells are spaced along one
    // axis by integer division and aligned to the first cell's other coordinate. With three cells,
    // first x 0 and last x 100, they go to x 0, 50 and 100, all at the first cell's y.
    const auto first = selected.getFirst()->getPosition();
    const auto last = selected.getLast()->getPosition();
    for (int k = 0; k < n; ++k)
    {
        auto* cell = selected.getUnchecked (k);
        const auto position = horizontally ? juce::Point<int> (first.x + k * (last.x - first.x) / (n - 1), first.y)
                                           : juce::Point<int> (first.x, first.y + k * (last.y - first.y) / (n - 1));
        cell->setTopLeftPosition (position);
        storePosition (*cell);
    }
}

void CLayoutContentView::storePosition (CLayoutFixtureCell& cell)
{
    if (auto* layout = shownLayout.get())
        if (const int id = cell.getFixtureID(); id > 0)
            layout->setPosition (id, insideArea (cell.getPosition()));
}

void CLayoutContentView::cellMouseDown (CLayoutFixtureCell* cell, const juce::MouseEvent& event)
{
    // Start positions are recorded for the pressed cell and for every other selected cell still in
    // the view. Each of those other cells gets its own dragger started with the same event.
    dragStarts.clear();
    dragStarts[cell] = cell->getPosition();
    for (auto* other : selectedCells)
        if (other != cell && cells.contains (other))
        {
            other->dragger.startDraggingComponent (other, event);
            dragStarts[other] = other->getPosition();
        }
}

void CLayoutContentView::cellMouseDrag (CLayoutFixtureCell* cell, const juce::MouseEvent&)
{
    // The other selected cells follow the pressed cell's offset from where the drag began.
    const auto start = dragStarts.find (cell);
    // The offset is zero when no start was recorded for the pressed cell. A press moved from (100,
    // 50) to (130, 40) gives an offset of (30, -10). Another cell that started at (10, 5) then
    // goes to (40, -5), which is clamped to (40, 0).
    const auto offset = start != dragStarts.end() ? cell->getPosition() - start->second : juce::Point<int>();
    for (auto* other : selectedCells)
    {
        if (other == cell || ! cells.contains (other))
            continue;
        const auto from = dragStarts.find (other);
        if (from == dragStarts.end())
            continue;
        // Kept wholly inside the view, as the constrainer keeps the pressed cell; a cell out of view is no
        // child, so the constrainer would measure it against the screen instead.
        const auto target = from->second + offset;
        other->setTopLeftPosition (juce::jlimit (0, juce::jmax (0, getWidth() - other->getWidth()), target.x),
                                   juce::jlimit (0, juce::jmax (0, getHeight() - other->getHeight()), target.y));
        storePosition (*other);
    }
    // The pressed cell's position is stored after the others.
    storePosition (*cell);
}
