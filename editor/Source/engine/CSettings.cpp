/*
 * Sets up the per-user settings singleton as an XML properties file under a TavloDMX folder, and
 * derives the profile and backup folders from where that file lies. The constructor takes its file
 * from getSettingsFile, which on Linux and BSD does not use the options' default location;
 * makeOptions still supplies the format and the delayed saving.
 */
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

// JUCE's default place on Linux is ~/TavloDMX; the settings belong in the user's application-data
// folder (~/.config), as they do on the other platforms.
juce::File CSettings::getSettingsFile()
{
   #if JUCE_LINUX || JUCE_BSD
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("TavloDMX")
        .getChildFile ("settings.xml");
   #else
    return makeOptions().getDefaultFile();
   #endif
}

CSettings::CSettings() : juce::PropertiesFile (getSettingsFile(), makeOptions()) {}

CSettings::~CSettings()
{
    // A change still waiting out the saving delay would otherwise never reach the disk.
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
    // A relative path, or a folder that no longer exists, falls back to the default folder rather
    // than failing.
    if (juce::File::isAbsolutePath (chosen) && juce::File (chosen).isDirectory())
        return juce::File (chosen);

    auto folder = getSettingsFolder().getChildFile ("profile");
    // This runs on every call; a folder that already exists is left as it is.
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
