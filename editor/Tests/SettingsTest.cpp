#include "CSettings.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

using juce::File;
using juce::String;

namespace
{
// Every test starts without a settings file; the test main has pointed HOME and XDG_CONFIG_HOME at a
// temporary folder.
class Settings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CSettings::deleteInstance();
        settingsFolder().deleteRecursively();
    }

    void TearDown() override
    {
        CSettings::deleteInstance();
        settingsFolder().deleteRecursively();
    }

    static File settingsFolder()
    {
        return File::getSpecialLocation (File::userApplicationDataDirectory).getChildFile ("TavloDMX");
    }

    static File settingsFile() { return settingsFolder().getChildFile ("settings.xml"); }
};
} // namespace

TEST_F (Settings, FileIsSettingsXmlInTheTavloDMXFolderOfTheConfigFolder)
{
    const auto home = File::getSpecialLocation (File::userHomeDirectory);
    ASSERT_TRUE (home.getFullPathName().contains ("tavlo-test-home")) << "tests must not touch the real HOME";

    EXPECT_EQ (home.getChildFile (".config/TavloDMX/settings.xml"), CSettings::getInstance()->getFile());
}

TEST_F (Settings, ReadsDefaultsWithoutAFileAndCreatesNone)
{
    auto* settings = CSettings::getInstance();

    EXPECT_TRUE (settings->getBoolValue ("autoSave", true));
    EXPECT_EQ (String(), settings->getValue ("project"));
    EXPECT_EQ (String(), settings->getValue ("profileFolder"));

    CSettings::deleteInstance();
    EXPECT_FALSE (settingsFile().exists()) << "nothing changed, nothing to save";
}

TEST_F (Settings, KeysAreCaseSensitive)
{
    auto* settings = CSettings::getInstance();
    settings->setValue ("autoSave", false);
    EXPECT_FALSE (settings->getBoolValue ("autoSave", true));
    EXPECT_TRUE (settings->getBoolValue ("autosave", true));
}

TEST_F (Settings, DeletingTheStoreSavesPendingChanges)
{
    auto* settings = CSettings::getInstance();
    settings->setValue ("autoSave", false);
    settings->setValue ("project", "/shows/gala.dmx");
    CSettings::deleteInstance(); // well inside the 3-second save delay

    ASSERT_TRUE (settingsFile().existsAsFile());
    auto xml = juce::parseXML (settingsFile());
    ASSERT_NE (nullptr, xml);
    EXPECT_TRUE (xml->hasTagName ("PROPERTIES"));

    settings = CSettings::getInstance();
    EXPECT_FALSE (settings->getBoolValue ("autoSave", true));
    EXPECT_EQ (String ("/shows/gala.dmx"), settings->getValue ("project"));
}

TEST_F (Settings, ReadsAFileWrittenByHand)
{
    ASSERT_TRUE (settingsFolder().createDirectory());
    ASSERT_TRUE (settingsFile().replaceWithText (
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<PROPERTIES>\n"
        "  <VALUE name=\"recentFiles\" val=\"/shows/a.dmx&#10;/shows/b.dmx\"/>\n"
        "  <VALUE name=\"autoSave\" val=\"0\"/>\n"
        "</PROPERTIES>\n"));

    auto* settings = CSettings::getInstance();
    EXPECT_EQ (String ("/shows/a.dmx\n/shows/b.dmx"), settings->getValue ("recentFiles"));
    EXPECT_FALSE (settings->getBoolValue ("autoSave", true));
}

TEST_F (Settings, ProfileFolderFallsBackToTheProfileSubFolder)
{
    const auto fallback = settingsFolder().getChildFile ("profile");
    const auto elsewhere = File::getSpecialLocation (File::userHomeDirectory).getChildFile ("my profiles");
    const auto gone = File::getSpecialLocation (File::userHomeDirectory).getChildFile ("deleted profiles");
    ASSERT_TRUE (elsewhere.createDirectory());
    ASSERT_TRUE (gone.createDirectory());
    ASSERT_TRUE (gone.deleteRecursively());
    const auto aFile = File::getSpecialLocation (File::userHomeDirectory).getChildFile ("profile.json");
    ASSERT_TRUE (aFile.replaceWithText ("{}"));

    struct Case
    {
        const char* name;
        bool hasKey;
        String key;
        File expected;
    };
    const Case cases[] = {
        { "no key", false, {}, fallback },
        { "existing folder", true, elsewhere.getFullPathName(), elsewhere },
        { "folder deleted since", true, gone.getFullPathName(), fallback },
        { "a file, not a folder", true, aFile.getFullPathName(), fallback },
        { "relative path", true, "profiles", fallback },
        { "empty", true, "", fallback },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        fallback.deleteRecursively();
        auto* settings = CSettings::getInstance();
        if (c.hasKey)
            settings->setValue ("profileFolder", c.key);
        else
            settings->removeValue ("profileFolder");

        EXPECT_EQ (c.expected, settings->getProfileFolder());
        EXPECT_TRUE (c.expected.isDirectory());
        if (c.hasKey)
        {
            EXPECT_EQ (c.key, settings->getValue ("profileFolder")) << "the key is left as it was";
        }
    }
    EXPECT_FALSE (gone.exists()) << "a missing chosen folder is not recreated";
}

TEST_F (Settings, BackupFolderIsCreatedBesideTheSettings)
{
    const auto expected = settingsFolder().getChildFile ("backup");
    ASSERT_FALSE (expected.exists());

    EXPECT_EQ (expected, CSettings::getInstance()->getBackupFolder());
    EXPECT_TRUE (expected.isDirectory());

    ASSERT_TRUE (expected.getChildFile ("keep.dmx").replaceWithText ("{}"));
    EXPECT_EQ (expected, CSettings::getInstance()->getBackupFolder());
    EXPECT_TRUE (expected.getChildFile ("keep.dmx").existsAsFile()) << "an existing folder is left alone";
}
