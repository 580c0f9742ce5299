#include "COutputSettingsPage.h"

#include "CDMXInterface.h"
#include "CEngine.h"

COutputSettingsPage::COutputSettingsPage (const juce::String& toggleText, const juce::String& firstRowText,
                                          const juce::String& secondRowText)
    : enable (toggleText), firstRowLabel ({}, firstRowText), secondRowLabel ({}, secondRowText)
{
    for (auto* c : std::initializer_list<juce::Component*> { &status, &enable, &firstRowLabel, &choice, &secondRowLabel })
        addAndMakeVisible (c);
    enable.addListener (this);
    choice.addListener (this);
}

COutputSettingsPage::~COutputSettingsPage()
{
    enable.removeListener (this);
    choice.removeListener (this);
}

void COutputSettingsPage::resized()
{
    status.setBounds (0, 10, 200, 30);
    enable.setBounds (5, 50, 200, 30);
    firstRowLabel.setBounds (0, 100, 150, 30);
    choice.setBounds (150, 100, getChoiceWidth(), 30);
    secondRowLabel.setBounds (0, 150, 150, 30);
    getSecondRowControl().setBounds (150, 150, 200, 30);
}

juce::String COutputSettingsPage::statusTextFor (const CDMXInterface& output)
{
    // What the output does: a bound socket or an open port sends nothing while the output is disabled.
    return juce::String ("Status: ") + (output.isSending() ? "Running" : "Stopped");
}

void COutputSettingsPage::outputChanged()
{
    auto* engine = CEngine::getInstance();
    engine->markDirty();
    engine->setChanged (true);
}

void COutputSettingsPage::showStatus (const CDMXInterface& output)
{
    status.setText (statusTextFor (output), juce::dontSendNotification);
}

void COutputSettingsPage::fillChoice (const juce::StringArray& items)
{
    choice.clear (juce::dontSendNotification);
    for (int i = 0; i < items.size(); ++i)
        choice.addItem (items[i], i + 1);
}

void COutputSettingsPage::selectChoice (const juce::String& text)
{
    for (int i = 0; i < choice.getNumItems(); ++i)
    {
        if (choice.getItemText (i) == text)
        {
            choice.setSelectedItemIndex (i, juce::dontSendNotification);
            return;
        }
    }
    choice.setSelectedId (0, juce::dontSendNotification);
}
