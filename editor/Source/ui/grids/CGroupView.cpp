/*
 * Fills the groups grid with one CGroupCell per slot, each given the engine's group at that slot,
 * and rebuilds the whole grid whenever a "group" change message arrives.
 */
#include "CGroupView.h"

#include "CGroupCell.h"
#include "CEngine.h"

CGroupView::CGroupView()
{
    setName ("Groups");
    setOption (0);
}

void CGroupView::refresh()
{
    auto* engine = CEngine::getInstance();
    rebuild (numSlots, [&] (int slot) -> CGridViewCell*
    {
        return new CGroupCell (engine->getGroup (slot));
    });
}

void CGroupView::changeMessage (CChangeBroadcaster*, const juce::String message)
{
    if (message == "group")
        refresh();
}
