/*
 * Shows the presets of one category as a grid. The options list "All" and then categories 1 to 8
 * in order, so an option's index is the category number itself, and All maps to 99 through
 * getCategory. refresh rebuilds every slot from the engine's preset for that slot and category,
 * and a "preset" message triggers it.
 */
#include "CPresetView.h"

#include "CPresetCell.h"
#include "CEngine.h"
#include "CParameter.h"

CPresetView::CPresetView()
{
    setName ("Presets");
    setOption (0);
}

juce::StringArray CPresetView::getOptions()
{
    juce::StringArray options { "All" };
    for (int category = 1; category <= 8; ++category)
        options.add (CParameter::getCategoryName (category));
    return options;
}

void CPresetView::refresh()
{
    auto* engine = CEngine::getInstance();
    const int category = getCategory();
    rebuild (numSlots, [&] (int slot) -> CGridViewCell*
    {
        return new CPresetCell (engine->getPreset (slot, category), category);
    });
}

void CPresetView::changeMessage (CChangeBroadcaster*, const juce::String message)
{
    if (message == "preset")
        refresh();
}
