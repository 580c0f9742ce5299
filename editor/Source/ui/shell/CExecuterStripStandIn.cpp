/*
 * Keeps the executer page between 1 and numExecuterPages, shows its number in a label, and tells
 * the script engine each time the page changes.
 */
#include "CExecuterStripStandIn.h"

#include "CScriptEngine.h"
#include "TavloConstants.h"

CExecuterStripStandIn::CExecuterStripStandIn()
{
    pageLabel.setJustificationType (juce::Justification::centred);
    pageLabel.setText ("1", juce::dontSendNotification);
    addAndMakeVisible (pageLabel);
}

void CExecuterStripStandIn::setPage (int newPage)
{
    // At the last page pageUp asks for numExecuterPages + 1 and nothing happens, and the script
    // engine is not told of an unchanged page either.
    if (newPage < 1 || newPage > numExecuterPages || newPage == page)
        return;
    page = newPage;
    pageLabel.setText (juce::String (page), juce::dontSendNotification);
    CScriptEngine::getInstance()->currentPageChanged (page);
}

void CExecuterStripStandIn::resized()
{
    pageLabel.setBounds (getLocalBounds().removeFromLeft (40));
}
