#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The operator's per-user settings: ~/.config/TavloDMX/settings.xml, with the folders "profile" and
// "backup" beside it. Saved 3 s after a change and when deleted at shutdown.
class CSettings : public juce::PropertiesFile, public juce::DeletedAtShutdown
{
public:
    ~CSettings() override;

    // The folder named by "profileFolder" when it exists, else the "profile" folder beside the settings.
    juce::File getProfileFolder();
    juce::File getBackupFolder();

    JUCE_DECLARE_SINGLETON (CSettings, false)

private:
    CSettings();
    static Options makeOptions();
    static juce::File getSettingsFile();

    juce::File getSettingsFolder() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CSettings)
};
