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
    setValueSource ({}, {});
    setTextBoxStyle (juce::Slider::TextBoxBelow, false, 70, 20);
}

CParameterKnob::~CParameterKnob() = default;

void CParameterKnob::setValueSource (const juce::String& newSourceType, const juce::String& newDisplayText)
{
    auto colour = getDefaultValueColour();
    if (newSourceType == CParameterValueChange::sourceProgrammer)
    {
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

void CParameterKnob::mouseUp (const juce::MouseEvent& e)
{
    juce::Slider::mouseUp (e);
    if (! (e.mouseWasClicked() && e.mods.isRightButtonDown()))
        return;

    const auto at = e.getScreenPosition();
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
