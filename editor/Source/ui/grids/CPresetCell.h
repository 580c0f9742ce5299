/*
 * Declares the presets-grid cell. getIndex puts the category above bit 16 and the slot below it,
 * so category 3, slot 5 gives 196613, and the key group of that cell is 3.
 */
#pragma once

#include "CGridViewCell.h"
#include "CPreset.h"

// A slot of the presets grid.
class CPresetCell : public CGridViewCell
{
public:
    CPresetCell (juce::WeakReference<CPreset> objectToShow, int presetCategory);

    CIdentifiedObject* getObject() override { return object.get(); }
    void createNew() override;
    int getIndex() override { return category << 16 | index; }

    juce::WeakReference<CPreset> object;
    int category;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CPresetCell)
};
