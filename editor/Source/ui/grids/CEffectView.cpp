/*
 * Fills 64 cells with the engine's effects by slot number, and rebuilds them on every "effect"
 * change message.
 */
#include "CEffectView.h"

#include "CEffectCell.h"
#include "CEngine.h"

CEffectView::CEffectView()
{
    setName ("Effects");
    setOption (0);
}

void CEffectView::refresh()
{
    auto* engine = CEngine::getInstance();
    rebuild (numSlots, [&] (int slot) -> CGridViewCell*
    {
        return new CEffectCell (engine->getEffect (slot));
    });
}

void CEffectView::changeMessage (CChangeBroadcaster*, const juce::String message)
{
    if (message == "effect")
        refresh();
}
