#pragma once

#include "CGridViewCell.h"
#include "CPanelContentView.h"

// Base of the object grids: numbered cells, as many 100-pixel columns as fit, rows of 80 pixels, in a
// viewport that scrolls vertically. Each kind fills the cells in its refresh through rebuild.
class CGridView : public CPanelContentView,
                  public juce::DragAndDropContainer
{
public:
    CGridView();
    ~CGridView() override;

    void resized() override;

    int getNumCells() const { return cells.size(); }
    CGridViewCell* getCell (int slot) const { return cells[slot - 1]; }
    juce::Viewport& getViewport() { return viewport; }
    int getNumColumns() const { return grid.templateColumns.size(); }

protected:
    // Deletes every cell and builds numSlots new ones, slot 1 first, then lays them out.
    void rebuild (int numSlots, std::function<CGridViewCell* (int slot)> makeCell);

private:
    juce::Grid grid;
    juce::OwnedArray<CGridViewCell> cells;
    juce::Viewport viewport;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CGridView)
};
