/*
 * An empty settings page that logs its name whenever one is constructed.
 */
#include "CUnbuiltSettingsPage.h"

CUnbuiltSettingsPage::CUnbuiltSettingsPage (const juce::String& name) : pageName (name)
{
    juce::Logger::writeToLog ("The settings page \"" + pageName + "\" is not built yet.");
}
