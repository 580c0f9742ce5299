#pragma once

#include "CFixture.h"
#include "CParameter.h"
#include "CParameterKnob.h"
#include "CParameterValue.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The strip that sets one parameter type of the selected fixtures: name, position on the page, a knob and,
// when the profile names ranges of the parameter, a list of them. It shows the value of the first fixture
// that has the parameter and writes programmer values for the whole selection.
class CParameterView : public juce::Component,
                       public juce::Slider::Listener,
                       public juce::ListBoxModel,
                       public CParameterKnobDelegate
{
public:
    // index: the 1-based position of the view on its page.
    CParameterView (const juce::Array<juce::WeakReference<CFixture>>& fixtures, const juce::String& parameterType, int index);
    ~CParameterView() override;

    // Sets the parameter to ratio (0..1) on every selected fixture.
    void setValue (float ratio);
    CParameterKnob* getKnob() { return &knob; }
    const juce::String& getParameterType() const { return parameterType; }
    // Shows the current value; cheap enough for every output refresh.
    void update();

    void paint (juce::Graphics& g) override;
    void resized() override;

    void sliderValueChanged (juce::Slider* slider) override;

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
    juce::String getTooltipForRow (int row) override;
    void selectedRowsChanged (int lastRowSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent& e) override;
    void listWasScrolled() override;

    void knobDoubleClicked (CParameterKnob* knob) override;
    void releaseChange (CParameterKnob* knob) override;
    void setAsDefaultValue (CParameterKnob* knob) override;
    void editTiming (CParameterKnob* knob) override;
    void editEffect (CParameterKnob* knob) override;

    juce::ListBox& getOptionList() { return optionList; }

private:
    void updateKnob();
    void updateOptionList();
    void setOptionValue (int row);

    juce::Array<juce::WeakReference<CFixture>> fixtures;
    juce::String parameterType;
    CParameter parameter;
    juce::WeakReference<CParameterValue> value;
    bool userScrolled = false;
    // Set while the view itself lays out, selects or scrolls the option list, so that no value is written
    // back and the list's own moves do not count as the operator's scrolling.
    bool showingOption = false;
    // The row the last selection change has written: the click that made it need not write it again.
    int rowWrittenBySelection = -1;

    juce::Label nameLabel { "Name" }, indexLabel { "Index" };
    CParameterKnob knob { this };
    juce::ListBox optionList;

    JUCE_DECLARE_WEAK_REFERENCEABLE (CParameterView)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CParameterView)
};
