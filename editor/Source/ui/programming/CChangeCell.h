#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CChangeEditor;
class CFixture;
class CParameterValue;
class CParameterValueChange;

// One cell of the change editor: a header cell naming a fixture, or a change cell showing one parameter's
// target value in the colour of its source.
class CChangeCell : public juce::Component,
                    public juce::SettableTooltipClient
{
public:
    explicit CChangeCell (juce::WeakReference<CFixture> fixture);
    CChangeCell (juce::WeakReference<CFixture> fixture, juce::WeakReference<CParameterValue> value,
                 juce::WeakReference<CParameterValueChange> change);

    void setSelected (bool shouldBeSelected);
    bool isSelected() const { return selected; }
    juce::WeakReference<CFixture> getFixture() const { return fixture; }
    juce::WeakReference<CParameterValue> getParameterValue() const { return value; }
    bool isHeader() const { return value == nullptr; }

    // The text the cell shows, and its colour.
    juce::String getText() const;
    juce::Colour getTextColour() const;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    juce::WeakReference<CChangeEditor> editor;

private:
    bool selected = false;
    bool pressed = false;
    juce::WeakReference<CParameterValue> value;
    juce::WeakReference<CParameterValueChange> change;
    juce::WeakReference<CFixture> fixture;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CChangeCell)
};
