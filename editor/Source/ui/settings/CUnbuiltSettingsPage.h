#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Stands in for a settings page that is not built yet: empty, and it says in the log which page it is.
class CUnbuiltSettingsPage : public juce::Component
{
public:
    explicit CUnbuiltSettingsPage (const juce::String& pageName);

    juce::String getPageName() const { return pageName; }

private:
    juce::String pageName;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CUnbuiltSettingsPage)
};
