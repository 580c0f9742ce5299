#pragma once

#include "CParameterKnobDelegate.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A rotary knob 0..100 for one parameter. Its text and outline take the colour of where the shown value
// comes from; a right click offers effect, default, release and timing; a double click releases.
class CParameterKnob : public juce::Slider
{
public:
    explicit CParameterKnob (CParameterKnobDelegate* delegate);
    ~CParameterKnob() override;

    // The source word of the shown value's top change (empty for none) and a text shown instead of the number.
    void setValueSource (const juce::String& sourceType, const juce::String& displayText);
    const juce::String& getSourceType() const { return sourceType; }
    const juce::String& getDisplayText() const { return displayText; }

    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    juce::String getTextFromValue (double value) override;

    // The right-click menu for the current source, and what picking an item id does (0: dismissed).
    juce::PopupMenu createMenu() const;
    void menuItemChosen (int itemID);

    enum MenuItem { setAsDefaultItem = 1, releaseItem = 2, timingItem = 3, effectItem = 4 };

    CParameterKnobDelegate* delegate;

private:
    juce::String displayText, sourceType;

    JUCE_DECLARE_WEAK_REFERENCEABLE (CParameterKnob)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CParameterKnob)
};
