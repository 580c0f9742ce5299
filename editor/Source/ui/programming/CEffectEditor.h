#pragma once

#include "CEffect.h"
#include "CEffectUnit.h"
#include "VCurveEditorView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The "Effect Editor" dialog. Effect mode edits every unit of one effect (a list with add, remove and
// duplicate); unit mode edits one unit alone (the parameter view's "Effect..."). Every control writes
// straight into the live unit as it changes: a playing effect follows at once, and Cancel undoes nothing.
class CEffectEditor : public juce::Component,
                      public juce::Slider::Listener,
                      public juce::ListBoxModel,
                      public juce::Button::Listener,
                      public juce::TextEditor::Listener,
                      public VCurveEditorView::VCurveEditorListener,
                      public juce::ComboBox::Listener
{
public:
    using UnitPtr = juce::ReferenceCountedObjectPtr<CEffectUnit>;
    using OKAction = std::function<void (UnitPtr)>;

    // Opens the dialog modally without blocking and returns at once. On OK (result 1) onOK receives the
    // selected unit (possibly none in effect mode); on Cancel or closing, onCancel runs. Either may be empty.
    static void show (juce::WeakReference<CEffect> effect, UnitPtr unit, const juce::String& parameterType,
                      OKAction onOK, std::function<void()> onCancel);
    // Opens the editor on the effect with that id; false when there is none.
    static bool showForEffect (int effectID);
    // Makes CEffect::update open this editor.
    static void installAsEffectEditor();

    // With an effect: effect mode. Otherwise unit mode on the unit, or on a new unit for the parameter type.
    CEffectEditor (juce::WeakReference<CEffect> effect, UnitPtr unit, const juce::String& parameterType);
    ~CEffectEditor() override;

    UnitPtr getSelectedUnit() const;
    void updateControls();
    bool isEffectMode() const { return effectMode; }

    void resized() override;
    void paint (juce::Graphics& g) override;

    void sliderValueChanged (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;
    void textEditorTextChanged (juce::TextEditor& editor) override;
    void comboBoxChanged (juce::ComboBox* box) override;

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent& e) override;
    void selectedRowsChanged (int lastRowSelected) override;

    void curveChanged (VCurveEditorView* view, std::vector<juce::Point<float>> points, std::vector<float> ratios) override;
    std::vector<juce::Point<float>> getCurvePoints (VCurveEditorView* view) override;
    std::vector<float> getCurveRatios (VCurveEditorView* view) override;

    // The waveform of a source box entry (ids 2 to 10); false for any other id.
    static bool getSourcePreset (int id, juce::Array<juce::Point<float>>& points, juce::Array<float>& ratios);
    // What the target menu and the unit list's menu do with a chosen item id (0: dismissed).
    void targetChosen (int itemID);
    void unitMenuChosen (int itemID);

    // Children, named for tests and scripts.
    juce::ListBox unitList { {}, nullptr };
    juce::TextButton addButton { "+" }, removeButton { "-" };
    juce::GroupComponent groupBox { {}, "Effect Line:" };
    juce::TextEditor fixturesField, highField, lowField, phaseField;
    juce::TextButton takeSelectionButton { "Take Selection" }, shuffleButton { "Shuffle" }, targetButton;
    juce::ComboBox sourceBox, directionBox;
    std::unique_ptr<VCurveEditorView> curveEditor;
    juce::Slider speedSlider, rateSlider, blockSlider, groupSlider;
    juce::ToggleButton masterSpeedToggle { "Use master speed" }, oneShotToggle { "Oneshot" },
        relativeToggle { "Relative" }, symmetricToggle { "Symmetric" }, bounceToggle { "Bounce" };
    juce::TextButton okButton, cancelButton { "Cancel" };
    // Why the phase field's text was refused; empty while it holds phases.
    juce::Label reasonLabel;

private:
    void edit (std::function<void (CEffectUnit::Settings&)> change);
    // Checks a number field's text as typed: marks it and shows the reason when refused. True when accepted.
    bool checkNumberField (juce::TextEditor& field);
    // Marks the phase field and shows the reason; an empty reason takes both away.
    void showPhaseRefusal (const juce::String& reason);
    void selectRow (int row);
    juce::Label* attachLabel (juce::Component& control, const juce::String& text);
    static void closeDialog (juce::Component& from, int result);

    juce::WeakReference<CEffect> effect;
    UnitPtr unit;
    bool effectMode;
    juce::OwnedArray<juce::Label> labels;

    JUCE_DECLARE_WEAK_REFERENCEABLE (CEffectEditor)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CEffectEditor)
};
