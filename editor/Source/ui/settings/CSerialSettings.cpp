/*
 * Sets up the serial output: a port list on the first row and a universe slider on the second.
 * Each edit is written straight to the engine's serial interface. The port list is filled once at
 * construction; afterwards only its selection follows the output.
 */
#include "CSerialSettings.h"

#include "CEngine.h"
#include "CSerialDMXInterface.h"

CSerialSettings::CSerialSettings() : COutputSettingsPage ("Enable Serial Output", "Serial Port:", "Universe:")
{
    universe.setSliderStyle (juce::Slider::LinearBar);
    universe.setTextBoxStyle (juce::Slider::TextBoxRight, false, 80, 20);
    // The slider counts universes from 1 while the output stores them from 0, so slider value 3 is
    // universe 2.
    universe.setRange (1.0, (double) numUniverses, 1.0);
    universe.addListener (this);
    addAndMakeVisible (universe);

    fillChoice (CSerialDMXInterface::getPortNames());
    refresh();
}

CSerialSettings::~CSerialSettings()
{
    universe.removeListener (this);
}

void CSerialSettings::refresh()
{
    auto* output = CEngine::getInstance()->getSerialInterface();
    if (output == nullptr)
        return;

    enable.setToggleState (output->isEnabled(), juce::dontSendNotification);
    showStatus (*output);
    universe.setValue (output->getUniverse() + 1, juce::dontSendNotification);

    // The list itself stays as it was filled; a port that is not in it keeps the current selection.
    const auto index = CSerialDMXInterface::getPortNames().indexOf (output->getPortName());
    if (index >= 0 && index < choice.getNumItems())
        choice.setSelectedItemIndex (index, juce::dontSendNotification);
}

void CSerialSettings::comboBoxChanged (juce::ComboBox* box)
{
    auto* output = CEngine::getInstance()->getSerialInterface();
    if (output == nullptr || box != &choice)
        return;

    // The port is opened by the chosen text. refresh then shows the output's own state and status.
    output->open (choice.getText());
    outputChanged();
    refresh();
}

void CSerialSettings::buttonClicked (juce::Button* button)
{
    auto* output = CEngine::getInstance()->getSerialInterface();
    if (output == nullptr || button != &enable)
        return;

    output->setEnabled (enable.getToggleState());
    outputChanged();
    refresh();
}

void CSerialSettings::sliderValueChanged (juce::Slider* slider)
{
    auto* output = CEngine::getInstance()->getSerialInterface();
    if (output == nullptr || slider != &universe)
        return;

    // The value is rounded and clamped first: 0.6 becomes 1, which is universe 0, and anything
    // above numUniverses is held at numUniverses. Unlike the other edits, no refresh follows.
    output->setUniverse (juce::jlimit (1, numUniverses, juce::roundToInt (universe.getValue())) - 1);
    outputChanged();
}

CDMXInterface* CSerialSettings::getOutput() const
{
    // May return null, in which case updateStatus shows nothing.
    return CEngine::getInstance()->getSerialInterface();
}
