/*
 * Fills 64 cells with the engine's cue lists by slot number, and rebuilds them on every "cuelist"
 * change message.
 */
#include "CCueListView.h"

#include "CCueListCell.h"
#include "CEngine.h"

CCueListView::CCueListView()
{
    setName ("Cue List");
    setOption (0);
}

void CCueListView::refresh()
{
    auto* engine = CEngine::getInstance();
    rebuild (numSlots, [&] (int slot) -> CGridViewCell*
    {
        return new CCueListCell (engine->getCueList (slot));
    });
}

void CCueListView::changeMessage (CChangeBroadcaster*, const juce::String message)
{
    if (message == "cuelist")
        refresh();
}
