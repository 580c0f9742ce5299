/*
 * Builds numbered cells in a grid and sizes the scrolled component to the bottom of the last cell,
 * so the viewport scrolls through all rows. It keeps the scroll position across layouts when it
 * still fits.
 */
#include "CGridView.h"

CGridView::CGridView()
{
    grid.autoFlow = juce::Grid::AutoFlow::rowDense;
    grid.autoRows = juce::Grid::TrackInfo (juce::Grid::Px (80));
    grid.setGap (juce::Grid::Px (2));

    // The viewport owns and deletes this component.
    viewport.setViewedComponent (new juce::Component(), true);
    viewport.setScrollBarsShown (true, false, false, false);
    addAndMakeVisible (viewport);
}

CGridView::~CGridView()
{
    // The cells are children of the viewed component; they go first.
    cells.clear();
}

void CGridView::rebuild (int numSlots, std::function<CGridViewCell* (int slot)> makeCell)
{
    cells.clear();
    grid.items.clear();

    auto* content = viewport.getViewedComponent();
    for (int slot = 1; slot <= numSlots; ++slot)
    {
        auto* cell = makeCell (slot);
        cell->index = slot;
        cells.add (cell);
        content->addAndMakeVisible (cell);
        grid.items.add (juce::GridItem (*cell));
    }

    resized();
    repaint();
}

void CGridView::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const int y0 = viewport.getViewPositionY();

    viewport.setBounds (0, 0, w, h);

    // A panel narrower than one cell still has one column.
    grid.templateColumns.clear();
    // w / 100 columns, sharing the width equally: at 350 pixels, 3 columns of (340 - 4) / 3 = 112
    // pixels each.
    for (int i = 0; i < juce::jmax (1, w / 100); ++i)
        grid.templateColumns.add (juce::Grid::TrackInfo (juce::Grid::Fr (1)));

    // Rows have a fixed height of 80, so the tall area only leaves room for every row.
    grid.performLayout ({ 0, 0, juce::jmax (0, w - 10), 9999 });

    int bottom = 0;
    if (! grid.items.isEmpty())
        bottom = grid.items.getLast().currentBounds.toNearestInt().getBottom();

    auto* content = viewport.getViewedComponent();
    content->setBounds (0, 0, w, bottom);

    // With 64 cells in 3 columns the content is 22 × 80 + 21 × 2 = 1802 pixels high. In a
    // 400-pixel viewport the old position is restored only up to 1402.
    if (y0 <= content->getHeight() - viewport.getHeight())
        viewport.setViewPosition (0, y0);
}
