#pragma once

#include "CGridViewCell.h"
#include "CEffect.h"

// A slot of the effects grid.
class CEffectCell : public CGridViewCell
{
public:
    explicit CEffectCell (juce::WeakReference<CEffect> objectToShow);

    CIdentifiedObject* getObject() override { return object.get(); }
    void createNew() override;
    // Opens the effect editor on a new effect; tests replace it. Empty: nothing opens.
    static std::function<void (CEffect*)>& effectEditorOpener();

    juce::WeakReference<CEffect> object;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CEffectCell)
};
