#pragma once

#include "CParameterKnobDelegate.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A rotary knob 0..100 for one parameter. Its text and outline take the colour of where the shown value
// comes from; a right click offers effect, default, release and timing; a double click releases.
class CParameterKnob : public juce::Slider,
                       private juce::TextEditor::Listener
{
public:
    explicit CParameterKnob (CParameterKnobDelegate* delegate);
    ~CParameterKnob() override;

    // The source word of the shown value's top change (empty for none) and a text shown instead of the number.
    void setValueSource (const juce::String& sourceType, const juce::String& displayText);
    const juce::String& getSourceType() const { return sourceType; }
    const juce::String& getDisplayText() const { return displayText; }

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void lookAndFeelChanged() override;
    void valueChanged() override;
    juce::String getTextFromValue (double value) override;

    // The right-click menu for the current source, and what picking an item id does (0: dismissed).
    juce::PopupMenu createMenu() const;
    void menuItemChosen (int itemID);

    enum MenuItem { setAsDefaultItem = 1, releaseItem = 2, timingItem = 3, effectItem = 4 };

    CParameterKnobDelegate* delegate;

    // Sets the value as the operator's entry: the listeners hear it even when the knob already shows it.
    void enterValue (double newValue);

private:
    // The slider writes typed text only when it moves the value, and its box reports only a text that
    // differs from the one shown: the knob takes over its box's entries.
    void takeOverTextBox();
    juce::Label* findTextBox() const;
    void enterText (const juce::String& text);
    // Heard before the box itself, which ignores a commit of the text it shows.
    void textEditorReturnKeyPressed (juce::TextEditor& editor) override;
    void textEditorFocusLost (juce::TextEditor& editor) override;
    void enterUnchangedText (juce::TextEditor& editor);

    juce::String displayText, sourceType;
    // Set by every notified change: a drag that moved nothing has still to write what the knob shows.
    bool notifiedSinceMouseDown = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (CParameterKnob)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CParameterKnob)
};
