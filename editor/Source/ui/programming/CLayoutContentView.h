#pragma once

#include "CChangeListener.h"
#include "CLayoutFixtureCell.h"
#include "COutputFollower.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

class CEngine;
class CLayout;

// The area of a layout: one cell per placed fixture at its stored position, scaled by the layout's zoom.
// Cells are selected by click and lasso, and the selection is mirrored into the programmer and back.
// Cells are dragged, removed and spread, and every position goes straight into the layout.
class CLayoutContentView : public juce::Component,
                           public juce::LassoSource<CLayoutFixtureCell*>,
                           public CLayoutFixtureCellDelegate,
                           private juce::ChangeListener,
                           public CChangeListener
{
public:
    // Menu item ids.
    enum { addSelectedItem = 1 };
    enum { removeSelectedItem = 1, spreadHorizontallyItem, spreadVerticallyItem };
    static constexpr int addStep = 55;

    CLayoutContentView();
    ~CLayoutContentView() override;

    void setLayout (juce::WeakReference<CLayout> layout);
    juce::WeakReference<CLayout> getLayout() const { return shownLayout; }
    // The zoom the view is drawn at: the layout's, unless that is not a usable scale.
    static float usableZoom (float zoom);

    void layoutCells();
    // Only the cells in or near the visible area are child components: JUCE's painting walks every later
    // sibling for each child it paints, which with thousands of cells costs more than the cells themselves.
    void updateVisibleCells();
    static constexpr int visibleMargin = 100;
    void addCell (int fixtureID, juce::Point<int> position);
    void updateCells();
    void selectionToProgrammer();

    // The programmer's selected fixtures not yet placed, in a row from the position.
    void addSelectedFixtures (juce::Point<int> position);
    // The actions of a cell's menu on the selected cells.
    void handleCellMenu (int itemID);

    void cellClicked (CLayoutFixtureCell* cell, const juce::MouseEvent& event) override;
    void cellMouseDown (CLayoutFixtureCell* cell, const juce::MouseEvent& event) override;
    void cellMouseDrag (CLayoutFixtureCell* cell, const juce::MouseEvent& event) override;
    juce::ComponentBoundsConstrainer* getCellConstrainer() override { return &constrainer; }

    void findLassoItemsInArea (juce::Array<CLayoutFixtureCell*>& results, const juce::Rectangle<int>& area) override;
    juce::SelectedItemSet<CLayoutFixtureCell*>& getLassoSelection() override { return selectedCells; }

    void changeMessage (CChangeBroadcaster* source, const juce::String message) override;

    void paint (juce::Graphics& g) override;
    void moved() override { updateVisibleCells(); }
    void parentSizeChanged() override { updateVisibleCells(); }
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    const juce::OwnedArray<CLayoutFixtureCell>& getCells() const { return cells; }
    CLayoutFixtureCell* getCell (int fixtureID) const;
    juce::SelectedItemSet<CLayoutFixtureCell*>& getSelectedCells() { return selectedCells; }

private:
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void clearCells();
    void removeSelectedCells();
    void spreadSelected (bool horizontally);
    void storePosition (CLayoutFixtureCell& cell);

    juce::OwnedArray<CLayoutFixtureCell> cells;
    juce::LassoComponent<CLayoutFixtureCell*> lasso;
    juce::SelectedItemSet<CLayoutFixtureCell*> selectedCells;
    juce::ComponentBoundsConstrainer constrainer;
    CEngine* engine;
    juce::WeakReference<CLayout> shownLayout;
    // Where the selected cells were when a drag began: they all move by the pressed cell's offset.
    std::map<CLayoutFixtureCell*, juce::Point<int>> dragStarts;
    COutputFollower outputFollower { *this, *this, [this] { updateCells(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CLayoutContentView)
};
