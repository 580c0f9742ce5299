/*
 * Settings page for the sACN output. Each handler looks up the engine's sACN interface again and
 * does nothing when there is none. Operator changes go straight to the interface and then to
 * outputChanged. refresh copies the interface's state back into the controls without
 * notifications, so filling them never calls the handlers.
 */
#include "CACNSettings.h"

#include "CEngine.h"
#include "CNetworkAdapters.h"
#include "CSACNInterface.h"

CACNSettings::CACNSettings() : COutputSettingsPage ("Enable sACN Output", "Network Adapter:", "Priority:")
{
    priority.setSliderStyle (juce::Slider::LinearBar);
    priority.setTextBoxStyle (juce::Slider::TextBoxRight, false, 80, 20);
    // Steps of 1 keep the slider on whole priorities from 1 to the interface's maximum, matching
    // the clamp applied when the value is passed on.
    priority.setRange (1.0, (double) CSACNInterface::maxPriority, 1.0);
    priority.addListener (this);
    addAndMakeVisible (priority);
    refresh();
}

CACNSettings::~CACNSettings()
{
    priority.removeListener (this);
}

void CACNSettings::refresh()
{
    auto* output = CEngine::getInstance()->getSACNInterface();
    if (output == nullptr)
        return;

    // The adapter list is rebuilt before selectChoice at the end, so the interface's adapter can
    // be picked from the current list.
    fillChoice (CNetworkAdapters::getLocalIPv4Addresses());
    enable.setToggleState (output->isEnabled(), juce::dontSendNotification);
    priority.setValue (output->getPriority(), juce::dontSendNotification);
    showStatus (*output);
    selectChoice (output->getAdapter());
}

void CACNSettings::comboBoxChanged (juce::ComboBox* box)
{
    auto* output = CEngine::getInstance()->getSACNInterface();
    if (output == nullptr || box != &choice)
        return;

    // The output is bound to the combo box text, which is the adapter as listed.
    output->bind (choice.getText());
    outputChanged();
    showStatus (*output);
}

void CACNSettings::buttonClicked (juce::Button* button)
{
    auto* output = CEngine::getInstance()->getSACNInterface();
    if (output == nullptr || button != &enable)
        return;

    output->setEnabled (enable.getToggleState());
    outputChanged();
    showStatus (*output);
}

void CACNSettings::sliderValueChanged (juce::Slider* slider)
{
    auto* output = CEngine::getInstance()->getSACNInterface();
    if (output == nullptr || slider != &priority)
        return;

    // Rounding and clamping keep the cast to uint8 within 1..maxPriority whatever the slider
    // reports. For example, 7.6 becomes 8.
    output->setPriority ((juce::uint8) juce::jlimit (1, (int) CSACNInterface::maxPriority, juce::roundToInt (priority.getValue())));
    outputChanged();
}

CDMXInterface* CACNSettings::getOutput() const
{
    return CEngine::getInstance()->getSACNInterface();
}

juce::String CACNSettings::getRunningNote() const
{
    auto* output = CEngine::getInstance()->getSACNInterface();
    // A missing interface gives no note, the same as one bound to a named adapter.
    return output != nullptr && output->getAdapter().isEmpty() ? juce::String ("default route") : juce::String();
}
