/*
 * Shows one bank of executer views in a single-row grid with 70-pixel columns spread across the
 * width. refresh deletes every view and builds new ones for the bank the option selects.
 */
#include "CExecutersView.h"

#include "CExecuterView.h"
#include "TavloConstants.h"

CExecutersView::CExecutersView()
{
    setName ("Executers");
    using Track = juce::Grid::TrackInfo;
    grid.autoFlow = juce::Grid::AutoFlow::column;
    grid.templateRows = { Track (juce::Grid::Fr (1)) };
    grid.autoColumns = Track (juce::Grid::Px (70));
    grid.justifyContent = juce::Grid::JustifyContent::spaceBetween;
    grid.columnGap = juce::Grid::Px (15);
    grid.rowGap = juce::Grid::Px (15);
    setOption (0);
    setSize (850, 200);
}

CExecutersView::~CExecutersView()
{
    views.clear();
}

juce::StringArray CExecutersView::getOptions()
{
    juce::StringArray banks;
    for (int bank = 1; bank <= numExecuterPages; ++bank)
        banks.add ("Bank " + juce::String (bank));
    return banks;
}

void CExecutersView::refresh()
{
    // The grid items refer to the views, so both are emptied together before new views are made.
    views.clear();
    grid.items.clear();
    // Options count from 0 and banks from 1: option 0 is Bank 1. An option out of range leaves the
    // panel empty.
    const int bank = option + 1;
    if (bank >= 1 && bank <= numExecuterPages)
    {
        for (int index = 1; index <= numExecutersPerPage; ++index)
        {
            auto* view = views.add (new CExecuterView (bank, index));
            addAndMakeVisible (view);
            juce::GridItem item (*view);
            item.minWidth = 70.0f;
            grid.items.add (item);
        }
    }
    resized();
}

void CExecutersView::resized()
{
    grid.performLayout (getLocalBounds().reduced (10));
}
