/*
 * Fills the sequences grid with one CSequenceCell per slot from the engine's sequence at that
 * slot. The constructor builds the grid at once, and each "sequence" message rebuilds it.
 */
#include "CSequenceView.h"

#include "CSequenceCell.h"
#include "CEngine.h"

CSequenceView::CSequenceView()
{
    setName ("Sequences");
    refresh();
}

void CSequenceView::refresh()
{
    auto* engine = CEngine::getInstance();
    rebuild (numSlots, [&] (int slot) -> CGridViewCell*
    {
        return new CSequenceCell (engine->getSequence (slot));
    });
}

void CSequenceView::changeMessage (CChangeBroadcaster*, const juce::String message)
{
    if (message == "sequence")
        refresh();
}
