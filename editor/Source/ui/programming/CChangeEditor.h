#pragma once

#include "CChangeCell.h"
#include "CPanelContentView.h"

#include <juce_gui_basics/juce_gui_basics.h>

class CChangeData;
class CCue;
class CEngine;

// The change editor panel: the programmer's changes, or those stored in the main executer's current cue,
// as rows of cells, one row per fixture. Cells are selected by click and lasso; the Delete key releases
// the selected programmer changes, or removes the selected changes from the cue.
class CChangeEditor : public CPanelContentView,
                      public juce::LassoSource<CChangeCell*>,
                      private juce::ChangeListener
{
public:
    enum Option { programmerOption = 0, currentCueOption, presetOption };
    static constexpr int cellWidth = 95, cellHeight = 25, columnStep = 100, rowStep = 30;

    CChangeEditor();
    ~CChangeEditor() override;

    void saveState (juce::DynamicObject*) override {}
    bool loadState (juce::var) override { return true; }
    juce::StringArray getOptions() override;
    juce::String getType() override { return "changeeditor"; }
    void refresh() override;
    void changeMessage (CChangeBroadcaster* source, const juce::String message) override;

    // The data of the current option, or null.
    CChangeData* getChangeData();
    juce::WeakReference<CCue> getCurrentCue();

    void cellClicked (CChangeCell* cell, const juce::MouseEvent& event);

    void findLassoItemsInArea (juce::Array<CChangeCell*>& results, const juce::Rectangle<int>& area) override;
    juce::SelectedItemSet<CChangeCell*>& getLassoSelection() override { return selectedCells; }

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

    // The rows as shown, header cell first in each.
    const juce::OwnedArray<juce::OwnedArray<CChangeCell>>& getRows() const { return rows; }
    juce::Viewport& getViewport() { return viewport; }

private:
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void updateCellSelection();

    juce::LassoComponent<CChangeCell*> lasso;
    juce::SelectedItemSet<CChangeCell*> selectedCells;
    juce::OwnedArray<juce::OwnedArray<CChangeCell>> rows;
    juce::Viewport viewport;
    juce::Component* content;
    CEngine* engine;
    bool deleting = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (CChangeEditor)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CChangeEditor)
};
