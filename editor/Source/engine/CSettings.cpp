#include "CSettings.h"

JUCE_IMPLEMENT_SINGLETON (CSettings)

CSettings::Options CSettings::makeOptions()
{
    Options options;
    options.applicationName = "settings";
    options.filenameSuffix = ".xml";
    options.folderName = "TavloDMX";
    options.osxLibrarySubFolder = "Application Support";
    options.storageFormat = storeAsXML;
    options.ignoreCaseOfKeyNames = false;
    options.commonToAllUsers = false;
    options.millisecondsBeforeSaving = 3000;
    return options;
}

CSettings::CSettings() : juce::PropertiesFile (makeOptions()) {}

CSettings::~CSettings()
{
    saveIfNeeded();
    clearSingletonInstance();
}

juce::File CSettings::getSettingsFolder() const
{
    return getFile().getParentDirectory();
}

juce::File CSettings::getProfileFolder()
{
    const auto chosen = getValue ("profileFolder");
    if (juce::File::isAbsolutePath (chosen) && juce::File (chosen).isDirectory())
        return juce::File (chosen);

    auto folder = getSettingsFolder().getChildFile ("profile");
    folder.createDirectory();
    return folder;
}

juce::File CSettings::getBackupFolder()
{
    auto folder = getSettingsFolder().getChildFile ("backup");
    if (! folder.isDirectory())
        folder.createDirectory();
    return folder;
}
