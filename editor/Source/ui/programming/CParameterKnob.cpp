/*
 * A rotary slider for a parameter value, 0 to 100 in steps of 0.1, whose text box is coloured by
 * where the value comes from and can show a given text instead of the number. Right-clicking
 * offers a menu whose items go to a delegate. The knob takes over the slider's own text box: typed
 * text, changed or returned unchanged, goes through enterText and enterValue, which send a
 * notification even for the value already held. valueChanged and the mouse handlers together make
 * a drag against an end still send the value once per press.
 */
#include "CParameterKnob.h"

#include "CParameterValueChange.h"
#include "ThemeColours.h"

CParameterKnob::CParameterKnob (CParameterKnobDelegate* delegateToUse)
    : juce::Slider (juce::Slider::RotaryVerticalDrag, juce::Slider::TextBoxBelow), delegate (delegateToUse)
{
    setRange (0.0, 100.0, 0.1);
    setColour (rotarySliderFillColourId, getControlColour());
    setColour (rotarySliderOutlineColourId, juce::Colour (44, 54, 60));
    setColour (textBoxOutlineColourId, getGreyColour());
    setColour (textBoxTextColourId, getTextColour());
    // An empty source and text set the default colour, with no display text.
    setValueSource ({}, {});
    setTextBoxStyle (juce::Slider::TextBoxBelow, false, 70, 20);
    takeOverTextBox();
}

CParameterKnob::~CParameterKnob() = default;

void CParameterKnob::setValueSource (const juce::String& newSourceType, const juce::String& newDisplayText)
{
    auto colour = getDefaultValueColour();
    if (newSourceType == CParameterValueChange::sourceProgrammer)
    {
        // Only a programmer value sets the tooltip; other sources leave it as it was.
        colour = getAlertColour();
        setTooltip ("Double click to release changes");
    }
    else if (newSourceType == CParameterValueChange::sourceCue)
        colour = getCueColour();

    // Called on every refresh of the output: only a real change of look repaints.
    const bool changed = findColour (textBoxTextColourId) != colour || displayText != newDisplayText;
    setColour (textBoxOutlineColourId, colour);
    setColour (textBoxTextColourId, colour);
    displayText = newDisplayText;
    sourceType = newSourceType;

    // While a display text replaces the number, the tooltip shows the number with two decimals,
    // e.g. 42.5 as "42.50".
    if (displayText.isNotEmpty())
        setTooltip (juce::String (getValue(), 2));
    if (changed)
        updateText();
}

juce::String CParameterKnob::getTextFromValue (double value)
{
    return displayText.isNotEmpty() ? displayText : juce::Slider::getTextFromValue (value);
}

juce::PopupMenu CParameterKnob::createMenu() const
{
    juce::PopupMenu menu;
    menu.addItem (effectItem, "Effect...");
    // Only a programmer value gets the default, release and timing items; the effect item is
    // always there.
    if (sourceType == CParameterValueChange::sourceProgrammer)
    {
        menu.addItem (setAsDefaultItem, "Set as default value");
        menu.addItem (releaseItem, "Release change");
        menu.addItem (timingItem, "Timing...");
    }
    return menu;
}

void CParameterKnob::menuItemChosen (int itemID)
{
    // A dismissed menu passes 0, which no item uses since menu ids cannot be 0, so it falls to
    // default.
    if (delegate == nullptr)
        return;
    switch (itemID)
    {
        case setAsDefaultItem: delegate->setAsDefaultValue (this); break;
        case releaseItem: delegate->releaseChange (this); break;
        case timingItem: delegate->editTiming (this); break;
        case effectItem: delegate->editEffect (this); break;
        default: break;
    }
}

void CParameterKnob::lookAndFeelChanged()
{
    // The slider builds a new text box here.
    juce::Slider::lookAndFeelChanged();
    takeOverTextBox();
}

juce::Label* CParameterKnob::findTextBox() const
{
    // The first Label among the children is taken as the slider's text box.
    for (auto* child : getChildren())
        if (auto* box = dynamic_cast<juce::Label*> (child))
            return box;
    return nullptr;
}

void CParameterKnob::takeOverTextBox()
{
    auto* box = findTextBox();
    if (box == nullptr)
        return;
    // The knob listens to each editor as it opens, so Return and loss of focus reach it even when
    // the text was not changed.
    box->onEditorShow = [this]
    {
        if (auto* shown = findTextBox())
            if (auto* editor = shown->getCurrentTextEditor())
                editor->addListener (this);
    };
    // Changed text goes through enterText, so it is snapped and always sent.
    box->onTextChange = [this]
    {
        if (auto* changed = findTextBox())
            enterText (changed->getText());
    };
}

void CParameterKnob::textEditorReturnKeyPressed (juce::TextEditor& editor)
{
    enterUnchangedText (editor);
}

void CParameterKnob::textEditorFocusLost (juce::TextEditor& editor)
{
    // The box keeps its editor open while the focus stays inside it or a modal component blocks it.
    auto* box = findTextBox();
    // Focus moving elsewhere inside the box, or a modal component in front, leaves the editor
    // open.
    if (box != nullptr && ! (box->hasKeyboardFocus (true) || box->isCurrentlyBlockedByAnotherModalComponent()))
        enterUnchangedText (editor);
}

void CParameterKnob::enterUnchangedText (juce::TextEditor& editor)
{
    auto* box = findTextBox();
    // A changed text comes back through the box's onTextChange.
    if (box == nullptr || box->getCurrentTextEditor() != &editor || editor.getText() != box->getText())
        return;
    const auto text = editor.getText();
    // The editor closes before the value is entered.
    box->hideEditor (true);
    enterText (text);
}

void CParameterKnob::enterText (const juce::String& text)
{
    // Typed text is parsed and snapped like a value set without dragging.
    enterValue (snapValue (getValueFromText (text), notDragging));
    // A text the value does not change, such as "00", is shown as the value again.
    updateText();
}

void CParameterKnob::enterValue (double newValue)
{
    // The slider notifies only a move: from a value it already holds it first steps away, quietly.
    const double legal = juce::NormalisableRange<double> (getMinimum(), getMaximum(), getInterval()).snapToLegalValue (newValue);
    // At 100 (the maximum), entering 100 first moves quietly to 0 and then back to 100 with a
    // notification; at 50 it steps to 100 instead.
    if (legal == getValue())
        setValue (legal == getMaximum() ? getMinimum() : getMaximum(), juce::dontSendNotification);
    setValue (newValue, juce::sendNotificationSync);
}

void CParameterKnob::valueChanged()
{
    // Marks that the slider itself sent a change during this press.
    notifiedSinceMouseDown = true;
}

void CParameterKnob::mouseDown (const juce::MouseEvent& e)
{
    notifiedSinceMouseDown = false;
    juce::Slider::mouseDown (e);
}

void CParameterKnob::mouseDrag (const juce::MouseEvent& e)
{
    juce::Slider::mouseDrag (e);
    // Turned against its end, the knob moves nothing; the turn still sets what it shows on every fixture.
    if (isEnabled() && e.mouseWasDraggedSinceMouseDown() && ! notifiedSinceMouseDown)
        enterValue (getValue());
}

void CParameterKnob::mouseUp (const juce::MouseEvent& e)
{
    juce::Slider::mouseUp (e);
    // Only a right-button click without a drag opens the menu.
    if (! (e.mouseWasClicked() && e.mods.isRightButtonDown()))
        return;

    const auto at = e.getScreenPosition();
    // The menu answers later, so the choice is dropped if the knob has been deleted by then.
    juce::WeakReference<CParameterKnob> self (this);
    createMenu().showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea ({ at.x, at.y, 0, 0 }),
                                [self] (int chosen) {
                                    if (self != nullptr)
                                        self->menuItemChosen (chosen);
                                });
}

void CParameterKnob::mouseDoubleClick (const juce::MouseEvent&)
{
    if (delegate != nullptr)
        delegate->knobDoubleClicked (this);
}
