/*
 * Holds the common part of the output pages. It places the shared controls, writes the output's
 * status into the status line every half second, and fills and selects the first-row list.
 * Subclasses supply the output, the second-row control and the list's width, and they call
 * outputChanged after each edit.
 */
#include "COutputSettingsPage.h"

#include "CDMXInterface.h"
#include "CEngine.h"

namespace
{
// Often enough that a change reads as at once, rarely enough to cost nothing.
constexpr int statusIntervalMs = 500;
// Wide enough for a reason beside the status, up to the right edge of the rows below.
constexpr int statusWidth = 470;
} // namespace

COutputSettingsPage::COutputSettingsPage (const juce::String& toggleText, const juce::String& firstRowText,
                                          const juce::String& secondRowText)
    : enable (toggleText), firstRowLabel ({}, firstRowText), secondRowLabel ({}, secondRowText)
{
    // The second-row control is not added here: each page adds its own, and resized only positions
    // it.
    for (auto* c : std::initializer_list<juce::Component*> { &status, &enable, &firstRowLabel, &choice, &secondRowLabel })
        addAndMakeVisible (c);
    enable.addListener (this);
    choice.addListener (this);
    // The timer ticks on the message thread until the destructor stops it. Each tick calls
    // updateStatus, which shows nothing while getOutput returns null.
    startTimer (statusIntervalMs);
}

COutputSettingsPage::~COutputSettingsPage()
{
    stopTimer();
    enable.removeListener (this);
    choice.removeListener (this);
}

void COutputSettingsPage::resized()
{
    status.setBounds (0, 10, statusWidth, 30);
    enable.setBounds (5, 50, 200, 30);
    firstRowLabel.setBounds (0, 100, 150, 30);
    choice.setBounds (150, 100, getChoiceWidth(), 30);
    secondRowLabel.setBounds (0, 150, 150, 30);
    getSecondRowControl().setBounds (150, 150, 200, 30);
}

juce::String COutputSettingsPage::statusTextFor (const CDMXInterface& output, const juce::String& runningNote)
{
    const auto reason = output.whyNotSending();
    // Running depends only on an empty reason, so a note n gives "Status: Running (n)". A disabled
    // output with a reason reads just "Status: Stopped".
    if (reason.isEmpty())
        return runningNote.isEmpty() ? juce::String ("Status: Running") : "Status: Running (" + runningNote + ")";
    // A disabled output is the operator's choice, shown by the toggle: nothing is missing.
    if (! output.isEnabled())
        return "Status: Stopped";
    return "Status: Stopped (" + reason + ")";
}

void COutputSettingsPage::updateStatus()
{
    if (auto* output = getOutput())
        showStatus (*output);
}

void COutputSettingsPage::outputChanged()
{
    auto* engine = CEngine::getInstance();
    engine->markDirty();
    engine->setChanged (true);
}

void COutputSettingsPage::showStatus (const CDMXInterface& output)
{
    status.setText (statusTextFor (output, getRunningNote()), juce::dontSendNotification);
}

void COutputSettingsPage::fillChoice (const juce::StringArray& items)
{
    choice.clear (juce::dontSendNotification);
    // Ids start at 1 because a ComboBox reserves id 0 for no selection: items {"A", "B"} get ids 1
    // and 2.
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
    // When no item matches, id 0 clears the selection and the box shows nothing.
    choice.setSelectedId (0, juce::dontSendNotification);
}
