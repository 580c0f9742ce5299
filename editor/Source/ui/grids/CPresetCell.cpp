/*
 * Makes a presets-grid cell named "preset". Its createNew asks for a name, prefilled with the
 * category's name or left empty for category 99, then adds a CPreset with the slot, category and
 * name to the engine; slot and category are copied because the dialog answers later.
 */
#include "CPresetCell.h"

#include "CDataEntryDialog.h"
#include "CEngine.h"
#include "CParameter.h"

CPresetCell::CPresetCell (juce::WeakReference<CPreset> objectToShow, int presetCategory)
    : object (objectToShow), category (presetCategory)
{
    setName ("preset");
    setSize (100, 80);
}

void CPresetCell::createNew()
{
    const int slot = index;
    CDataEntryDialog::show ("Create new preset?", "name", category == 99 ? juce::String() : CParameter::getCategoryName (category),
        [slot, presetCategory = category] (juce::String name)
        {
            auto* engine = CEngine::getInstance();
            engine->addPreset (new CPreset (slot, presetCategory, name));
        }, {});
}
