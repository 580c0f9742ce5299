/*
 * Exercises the settings store (CSettings) and its file reader and writer (CSettingsFile) against
 * real files under a temporary config folder. The fixture deletes the singleton before removing
 * the settings folder, both before and after each test, so every test starts from defaults with no
 * file. Deleting the instance is also what saves pending changes, so many tests read the file back
 * only after deleteInstance. SettingsDisk replaces the text writer that CLatestTextWriter calls,
 * so tests can hold, fail and record background writes and see which thread ran them. Tests that
 * change HOME run in a forked child, so the parent's environment and store stay as they were.
 */
#include "AsOtherUser.h"
#include "ScratchFolder.h"
#include "CAtomicFileWriter.h"
#include "CLatestTextWriter.h"
#include "CSettings.h"
#include "CSettingsFile.h"
#include "TestData.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>
#include <unistd.h>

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
        // The instance goes first: deleting it saves any pending changes, so that save happens
        // before the folder is removed rather than into a folder the test believes is gone.
        CSettings::deleteInstance();
        settingsFolder().deleteRecursively();
    }

    void TearDown() override
    {
        // Same order on teardown: the store's final save on deletion happens before the folder is
        // removed, so the next test finds no file.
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
    // Checked before anything else: without the redirect, SetUp in every later test would delete
    // the real settings folder.
    ASSERT_TRUE (home.getFullPathName().contains ("tavlo-test-home")) << "tests must not touch the real HOME";

    // The expected path is built from HOME, so this also shows the config folder resolves to
    // HOME/.config.
    EXPECT_EQ (home.getChildFile (".config/TavloDMX/settings.xml"), CSettings::getInstance()->getFile());
}

TEST_F (Settings, ReadsDefaultsWithoutAFileAndCreatesNone)
{
    auto* settings = CSettings::getInstance();

    // With no file, each lookup falls back: the boolean to the default it is given, and strings to
    // empty.
    EXPECT_TRUE (settings->getBoolValue ("autoSave", true));
    EXPECT_EQ (String(), settings->getValue ("project"));
    EXPECT_EQ (String(), settings->getValue ("profileFolder"));

    // Deletion is when pending changes are saved; with nothing set, no file may appear.
    CSettings::deleteInstance();
    EXPECT_FALSE (settingsFile().exists()) << "nothing changed, nothing to save";
}

TEST_F (Settings, KeysAreCaseSensitive)
{
    auto* settings = CSettings::getInstance();
    settings->setValue ("autoSave", false);
    // Only the exact spelling sees the stored false; "autosave" differs only in the case of one
    // letter and still gets the default true.
    EXPECT_FALSE (settings->getBoolValue ("autoSave", true));
    EXPECT_TRUE (settings->getBoolValue ("autosave", true));
}

TEST_F (Settings, DeletingTheStoreSavesPendingChanges)
{
    auto* settings = CSettings::getInstance();
    settings->setValue ("autoSave", false);
    settings->setValue ("project", "/shows/gala.dmx");
    // Deleting before the delayed save is due shows that deletion itself writes the changes, not
    // the timer.
    CSettings::deleteInstance(); // well inside the 3-second save delay

    ASSERT_TRUE (settingsFile().existsAsFile());
    auto xml = juce::parseXML (settingsFile());
    ASSERT_NE (nullptr, xml);
    // The root tag is checked because the reader refuses any other root (see the "another root"
    // case below).
    EXPECT_TRUE (xml->hasTagName ("PROPERTIES"));

    // A fresh instance has to read the file, so the values must come back through the disk, not
    // from memory.
    settings = CSettings::getInstance();
    EXPECT_FALSE (settings->getBoolValue ("autoSave", true));
    EXPECT_EQ (String ("/shows/gala.dmx"), settings->getValue ("project"));
}

TEST_F (Settings, ReadsAFileWrittenByHand)
{
    ASSERT_TRUE (settingsFolder().createDirectory());
    // Hand-written in the form the reader takes: a PROPERTIES root holding VALUE elements with
    // name and val attributes. In an attribute, &#10; decodes to a newline, so one value carries
    // two lines.
    ASSERT_TRUE (settingsFile().replaceWithText (
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<PROPERTIES>\n"
        "  <VALUE name=\"recentFiles\" val=\"/shows/a.dmx&#10;/shows/b.dmx\"/>\n"
        "  <VALUE name=\"autoSave\" val=\"0\"/>\n"
        "</PROPERTIES>\n"));

    auto* settings = CSettings::getInstance();
    EXPECT_EQ (String ("/shows/a.dmx\n/shows/b.dmx"), settings->getValue ("recentFiles"));
    // The stored "0" reads as false despite the default of true.
    EXPECT_FALSE (settings->getBoolValue ("autoSave", true));
}

TEST_F (Settings, ProfileFolderFallsBackToTheProfileSubFolder)
{
    // fallback is the folder expected whenever the stored key cannot be used; it is removed before
    // each case, so each case also shows it is made on demand.
    const auto fallback = settingsFolder().getChildFile ("profile");
    const auto elsewhere = File::getSpecialLocation (File::userHomeDirectory).getChildFile ("my profiles");
    const auto gone = File::getSpecialLocation (File::userHomeDirectory).getChildFile ("deleted profiles");
    ASSERT_TRUE (elsewhere.createDirectory());
    ASSERT_TRUE (gone.createDirectory());
    // Made and removed at once, so the path names a folder that no longer exists.
    ASSERT_TRUE (gone.deleteRecursively());
    const auto aFile = File::getSpecialLocation (File::userHomeDirectory).getChildFile ("profile.json");
    // A regular file where a folder is expected: the key names something that exists but is no
    // directory.
    ASSERT_TRUE (aFile.replaceWithText ("{}"));

    struct Case
    {
        const char* name;
        bool hasKey;
        String key;
        File expected;
    };
    // Only an existing absolute folder is taken. Every other key falls back, including a relative
    // path and the empty string.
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
        // Removing fallback each round lets the isDirectory check below show that it is created,
        // not merely found.
        fallback.deleteRecursively();
        // The same instance serves every case; only the key changes between them.
        auto* settings = CSettings::getInstance();
        if (c.hasKey)
            settings->setValue ("profileFolder", c.key);
        else
            settings->removeValue ("profileFolder");

        EXPECT_EQ (c.expected, settings->getProfileFolder());
        // The returned folder exists afterwards in each case: either the chosen one or the
        // fallback made for it.
        EXPECT_TRUE (c.expected.isDirectory());
        if (c.hasKey)
        {
            // The fallback is chosen only when read; the stored key is not rewritten to it.
            EXPECT_EQ (c.key, settings->getValue ("profileFolder")) << "the key is left as it was";
        }
    }
    // getProfileFolder creates only the fallback, never a chosen path that has gone.
    EXPECT_FALSE (gone.exists()) << "a missing chosen folder is not recreated";
}

TEST_F (Settings, BackupFolderIsCreatedBesideTheSettings)
{
    const auto expected = settingsFolder().getChildFile ("backup");
    // SetUp removed the settings folder, so the backup folder cannot exist yet.
    ASSERT_FALSE (expected.exists());

    EXPECT_EQ (expected, CSettings::getInstance()->getBackupFolder());
    EXPECT_TRUE (expected.isDirectory());

    // A file placed inside shows that the second call neither empties nor recreates the folder.
    ASSERT_TRUE (expected.getChildFile ("keep.dmx").replaceWithText ("{}"));
    EXPECT_EQ (expected, CSettings::getInstance()->getBackupFolder());
    EXPECT_TRUE (expected.getChildFile ("keep.dmx").existsAsFile()) << "an existing folder is left alone";
}

TEST_F (Settings, ValuesComeBackExactlyAsTheyWereSet)
{
    // Values a naive writer would break: XML-looking text, markup and references, control
    // characters, blanks at both ends, multi-byte UTF-8 including a four-byte character, and "long
    // " repeated 10000 times, which is 50000 characters.
    const String values[] = {
        "",
        "<a>t<b><c/></b></a>",         // looks like XML: once stored as an element that crashed every start
        "<x><?y?>z</x>",               // once hung the save
        "<PROPERTIES><VALUE name=\"x\" val=\"y\"/></PROPERTIES>",
        "a & b < c > d \" e ' f",
        "&amp; &#10; &unknown;",
        "line 1\nline 2\r\nline 3\ttab",
        "  blanks at both ends  ",
        String::fromUTF8 ("Spot \xf0\x9f\x92\xa1 \xc3\xa9 \xe2\x82\xac"),
        String::repeatedString ("long ", 10000),
    };

    auto* settings = CSettings::getInstance();
    for (int i = 0; i < (int) std::size (values); ++i)
        settings->setValue ("key" + String (i), values[i]);
    // A key with quotes, angle brackets and a non-ASCII character, so escaping covers names as
    // well as values.
    settings->setValue (String::fromUTF8 ("odd \"key\" <\xc3\xa9>"), "x");
    // Deleting the instance writes every value in one save.
    CSettings::deleteInstance();

    auto xml = juce::parseXML (settingsFile());
    ASSERT_NE (nullptr, xml) << "still a well-formed XML file";
    // A value stored as a child element would appear as children of its VALUE; every value must
    // sit in the val attribute instead.
    for (auto* value : xml->getChildIterator())
        EXPECT_EQ (0, value->getNumChildElements()) << "every value is an attribute";

    settings = CSettings::getInstance();
    // An empty load problem means the file written above was read back and not set aside.
    EXPECT_EQ (String(), settings->getLoadProblem());
    for (int i = 0; i < (int) std::size (values); ++i)
        EXPECT_EQ (values[i], settings->getValue ("key" + String (i))) << i;
    EXPECT_EQ (String ("x"), settings->getValue (String::fromUTF8 ("odd \"key\" <\xc3\xa9>")));
}

// Each file once hung or crashed the start (see data/reproducers/README.md), or is simply not a settings
// file. It is moved aside, the defaults are used, the console is told once, and the next save writes a
// good file.
TEST_F (Settings, UnreadableFileIsMovedAsideAndTheDefaultsAreUsed)
{
    struct Case { const char* name; juce::MemoryBlock bytes; };
    // Builds a block from a C string without its terminating zero; the empty string gives a block
    // of size 0.
    const auto text = [] (const char* t) { return juce::MemoryBlock (t, strlen (t)); };
    // Checks that the reproducer data can be found before the cases rely on its bytes.
    ASSERT_TRUE (TestData::reproducer ("J3-settings-xml-hang.xml").existsAsFile());
    const Case cases[] = {
        { "J2 invalid UTF-8", TestData::bytesOf (TestData::reproducer ("J2-settings-xml-utf8-overread.xml")) },
        { "J2b JUCE's binary form", TestData::bytesOf (TestData::reproducer ("J2b-settings-binary-invalid-utf8.bin")) },
        { "J3 instruction and text in the element", TestData::bytesOf (TestData::reproducer ("J3-settings-xml-hang.xml")) },
        { "J6 a value stored as an element", TestData::bytesOf (TestData::reproducer ("J6-settings-xml-null-newline.xml")) },
        { "empty", text ("") },
        { "cut short", text ("<PROPERTIES><VALUE name=\"a\" val=\"b") },
        { "another root", text ("<SETTINGS/>") },
        { "text after the end", text ("<PROPERTIES/>junk") },
        { "unknown entity", text ("<PROPERTIES><VALUE name=\"a\" val=\"&nbsp;\"/></PROPERTIES>") },
        { "character 0", text ("<PROPERTIES><VALUE name=\"a\" val=\"&#0;\"/></PROPERTIES>") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CSettings::deleteInstance();
        settingsFolder().deleteRecursively();
        ASSERT_TRUE (settingsFolder().createDirectory());
        // create() leaves a zero-length file, which is the "empty" case; only cases with bytes
        // then write over it.
        ASSERT_TRUE (settingsFile().create());
        if (c.bytes.getSize() > 0)
        {
            ASSERT_TRUE (settingsFile().replaceWithData (c.bytes.getData(), c.bytes.getSize()));
        }

        auto* settings = CSettings::getInstance();
        // An unreadable file yields no properties at all, not a partial read, so each lookup gets
        // its default.
        EXPECT_TRUE (settings->getBoolValue ("autoSave", true));
        EXPECT_EQ (0, settings->getAllProperties().size());

        const auto aside = settingsFolder().getChildFile ("settings.xml.bad");
        // The bad file is renamed, not copied: nothing remains under settings.xml.
        EXPECT_FALSE (settingsFile().exists());
        const auto keptBytes = TestData::bytesOf (aside);
        EXPECT_TRUE (aside.existsAsFile());
        // Sizes are compared first, so the empty case, with nothing to compare byte by byte, still
        // shows the kept file is empty.
        ASSERT_EQ (c.bytes.getSize(), keptBytes.getSize());
        if (c.bytes.getSize() > 0)
        {
            EXPECT_EQ (c.bytes, keptBytes) << "kept as it was";
        }

        // takeLoadProblem returns the message and clears it, so the second call below gets an
        // empty string.
        const auto problem = settings->takeLoadProblem();
        EXPECT_TRUE (problem.contains ("could not be read")) << problem;
        EXPECT_TRUE (problem.contains (aside.getFullPathName())) << problem;
        EXPECT_EQ (String(), settings->takeLoadProblem()) << "told once";

        // The next save must write a file the reader accepts, even for a value that looks like
        // XML; the fresh instance below reads it with no load problem.
        settings->setValue ("artnetOutput", "<a>t<b><c/></b></a>");
        CSettings::deleteInstance();
        settings = CSettings::getInstance();
        EXPECT_EQ (String(), settings->getLoadProblem());
        EXPECT_EQ (String ("<a>t<b><c/></b></a>"), settings->getValue ("artnetOutput"));
    }
}

// A settings file that is a device, or a folder, is refused before it is opened (opening a device has
// effects of its own, and a FIFO would hold the start for a writer): set aside, the defaults used.
TEST_F (Settings, ASettingsFileThatIsNoRegularFileIsRefusedUnopened)
{
    struct Case { const char* name; std::function<bool()> make; };
    // Each make builds, in the place of settings.xml, something that is not a regular file, and
    // returns whether that worked. The first is a link whose target is the device /dev/null, so
    // the kind must be judged after following the link.
    const Case cases[] = {
        { "a link to a device", [] { return ::symlink ("/dev/null", settingsFile().getFullPathName().toRawUTF8()) == 0; } },
        { "a folder", [] { return settingsFile().createDirectory().wasOk(); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CSettings::deleteInstance();
        settingsFolder().deleteRecursively();
        ASSERT_TRUE (settingsFolder().createDirectory());
        ASSERT_TRUE (c.make());

        auto* settings = CSettings::getInstance();
        EXPECT_EQ (0, settings->getAllProperties().size());
        const auto problem = settings->takeLoadProblem();
        // Refused by its kind, before any read, so the reason differs from the unreadable-file
        // cases.
        EXPECT_TRUE (problem.contains ("not a regular file")) << problem;
        // exists rather than existsAsFile, since what is set aside may be a link or a folder.
        EXPECT_TRUE (settingsFolder().getChildFile ("settings.xml.bad").exists()) << "set aside";
    }
}

// A settings file kept as a link (dotfiles) is written where the link leads, as the system writes it, and
// stays a link; a link that leads nowhere the system could write is refused and left as it is.
TEST_F (Settings, ASettingsFileKeptAsALinkIsWrittenThroughAndStaysALink)
{
    const auto dotfiles = File::getSpecialLocation (File::userHomeDirectory).getChildFile ("dotfiles");
    // links holds each link with the text stored in it; written is the file the save must land in,
    // or an empty File when the save must fail.
    struct Case
    {
        const char* name;
        std::vector<std::pair<File, String>> links;   // link, its text
        File written;                                  // nothing: refused
    };
    // Relative texts resolve from the link's own folder: settings.xml sits in
    // HOME/.config/TavloDMX, so "../../dotfiles" reaches HOME/dotfiles, and the second link
    // "tavlo/settings.xml" resolves inside dotfiles. A dangling link whose folder exists gets its
    // file made; one into a missing folder, or a loop, makes save return false.
    const Case cases[] = {
        { "a relative link", { { settingsFile(), "../../dotfiles/tavlo/settings.xml" } }, dotfiles.getChildFile ("tavlo/settings.xml") },
        { "an absolute link", { { settingsFile(), dotfiles.getChildFile ("tavlo/settings.xml").getFullPathName() } },
          dotfiles.getChildFile ("tavlo/settings.xml") },
        { "a link to a link", { { settingsFile(), "../../dotfiles/current.xml" }, { dotfiles.getChildFile ("current.xml"), "tavlo/settings.xml" } },
          dotfiles.getChildFile ("tavlo/settings.xml") },
        { "a dangling link", { { settingsFile(), "../../dotfiles/tavlo/new.xml" } }, dotfiles.getChildFile ("tavlo/new.xml") },
        { "a dangling link into no folder", { { settingsFile(), "../../dotfiles/missing/settings.xml" } }, {} },
        { "a loop", { { settingsFile(), "loop.xml" }, { settingsFolder().getChildFile ("loop.xml"), "settings.xml" } }, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CSettings::deleteInstance();
        settingsFolder().deleteRecursively();
        dotfiles.deleteRecursively();
        // Only dotfiles/tavlo is made, so "missing" really is absent.
        ASSERT_TRUE (settingsFolder().createDirectory() && dotfiles.getChildFile ("tavlo").createDirectory());
        // kept is the file most links lead to, holding a known project so a read through the link
        // can be checked.
        const auto kept = dotfiles.getChildFile ("tavlo/settings.xml");
        ASSERT_TRUE (kept.replaceWithText ("<PROPERTIES><VALUE name=\"project\" val=\"/shows/kept.dmx\"/></PROPERTIES>"));
        for (const auto& [link, text] : c.links)
            ASSERT_EQ (0, ::symlink (text.toRawUTF8(), link.getFullPathName().toRawUTF8()));

        auto* settings = CSettings::getInstance();
        // Only when the chain ends at kept is there a stored value to read through it.
        if (c.written == kept)
        {
            EXPECT_EQ (String ("/shows/kept.dmx"), settings->getValue ("project")) << "read through the link";
        }
        settings->setValue ("project", "/shows/gala.dmx");
        // save() must succeed exactly when there is a target to write.
        EXPECT_EQ (c.written != File(), settings->save());

        for (const auto& [link, text] : c.links)
        {
            // The save replaces the target, not the link: every link is still a link, with its
            // text unchanged.
            EXPECT_TRUE (link.isSymbolicLink()) << link.getFullPathName();
            EXPECT_EQ (text, link.getNativeLinkedTarget());
        }
        if (c.written != File())
        {
            EXPECT_TRUE (c.written.loadFileAsString().contains ("/shows/gala.dmx"));
        }
        // When the links lead elsewhere or the save is refused, kept must be untouched.
        if (c.written != kept)
        {
            EXPECT_TRUE (kept.loadFileAsString().contains ("/shows/kept.dmx")) << "the file the link does not lead to is kept";
        }
        CSettings::deleteInstance();
    }
    dotfiles.deleteRecursively();
}

// As a normal user, a settings file marked read-only is not replaced: the save fails and the file keeps
// its text and its mode.
TEST_F (Settings, ASettingsFileMarkedReadOnlyIsNotReplaced)
{
    const auto home = AsOtherUser::makeFolder ("settings-read-only");
    const auto file = home.getChildFile (".config/TavloDMX/settings.xml");
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (file.replaceWithText ("<PROPERTIES><VALUE name=\"project\" val=\"/shows/kept.dmx\"/></PROPERTIES>"));
    // run reports whether the body could run at all and whether its checks held; inside, HOME and
    // XDG_CONFIG_HOME point at the prepared folder and the store is remade so it resolves its file
    // there.
    const auto outcome = AsOtherUser::run (home, [&]
    {
        ::chmod (file.getFullPathName().toRawUTF8(), 0444);
        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        ::setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
        CSettings::deleteInstance();
        auto* settings = CSettings::getInstance();
        settings->setValue ("project", "/shows/gala.dmx");
        // The mode is read after the save attempt; masking with 07777 keeps the permission,
        // setuid, setgid and sticky bits and drops the file type, so 0444 shows the mode did not
        // change.
        struct stat status {};
        ::stat (file.getFullPathName().toRawUTF8(), &status);
        return settings->getFile() == file && ! settings->save() && file.loadFileAsString().contains ("/shows/kept.dmx")
               && (status.st_mode & 07777) == 0444;
    });
    home.deleteRecursively();
    // Where running as another user is not possible, the test is skipped, not failed.
    if (! outcome.ran)
        GTEST_SKIP() << outcome.whyNotRun;
    EXPECT_TRUE (outcome.held);
}

// A home folder that cannot be named (its name not UTF-8 text, or none) keeps no settings and no auto-saved
// copies: the store says why, with the name's bytes shown escaped, names no file or folder for them, and
// writes nothing, neither in the home folder nor under a name made from it. JUCE's own home folder is then
// none, so that nothing in the process reads the name as text. Each case runs in a child process with its
// own HOME.
TEST_F (Settings, AHomeFolderThatCannotBeNamedKeepsNoSettingsAndSaysWhy)
{
    // Every absolute home is made inside this folder, so the walk at the end sees anything written
    // beside a home.
    const auto folder = TestHelpers::makeTemporaryFolder ("settings-home");
    const auto path = folder.getFullPathName().toStdString();
    struct Case { const char* name; std::string home; String problem; };
    // An empty problem marks the one usable home. The byte shown escaped is where the name stops
    // being UTF-8: 0xe9 standing alone, and 0xc3 followed by a plain 'z' instead of a continuation
    // byte.
    const Case cases[] = {
        { "a Latin-1 name", path + "/caf\xe9", "the name of the home folder is not UTF-8 text: \"" + String (path) + "/caf\\xe9\"" },
        { "a lead byte before a plain one", path + "/a\xc3z", "the name of the home folder is not UTF-8 text: \"" + String (path) + "/a\\xc3z\"" },
        { "an empty HOME", "", "HOME is empty, so it names no folder" },
        { "a relative name", "home", "the home folder \"home\" is not an absolute path" },
        { "a name that is text", path + "/caf\xc3\xa9", {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Only absolute homes are made; the empty and the relative one name no folder to create.
        if (! c.home.empty() && c.home.front() == '/')
        {
            ASSERT_EQ (0, ::mkdir (c.home.c_str(), 0755));
        }
        // The child gets its own HOME and its own store, so the parent's environment and singleton
        // stay as they were.
        const pid_t child = ::fork();
        ASSERT_GE (child, 0);
        if (child == 0)
        {
            ::setenv ("HOME", c.home.c_str(), 1);
            CSettings::deleteInstance();
            auto* settings = CSettings::getInstance();
            settings->setValue ("project", "/shows/gala.dmx");
            const bool saved = settings->save();
            // kept is true only for the usable home; each check below is made against it.
            const bool kept = c.problem.isEmpty();
            const auto expected = kept ? String() : "Settings and auto-saved copies cannot be kept: " + c.problem + ".";
            bool held = true;
            // Failures are gathered by hand and printed to stderr, since a gtest assertion in the
            // child would not reach the parent; the exit code carries the result.
            const auto expect = [&held] (bool condition, const String& what)
            {
                if (! condition)
                    std::fprintf (stderr, "not as expected: %s\n", what.toRawUTF8());
                held = held && condition;
            };
            expect (settings->getFolderProblem() == expected, settings->getFolderProblem());
            expect (saved == kept, "saved");
            // For an unusable home the store names no file and no backup folder; for the usable
            // one, both must be set.
            expect ((settings->getFile() == File()) != kept, settings->getFile().getFullPathName());
            expect ((settings->getBackupFolder() == File()) != kept, settings->getBackupFolder().getFullPathName());
            // Only for a name that is not text must JUCE's own home folder also be empty.
            if (c.problem.contains ("not UTF-8"))
                expect (File::getSpecialLocation (File::userHomeDirectory) == File(),
                        "JUCE's home folder " + File::getSpecialLocation (File::userHomeDirectory).getFullPathName());
            // Deleted before exiting, so the store's final save, which must write nothing here, is
            // part of what the listings below check.
            CSettings::deleteInstance();
            ::_exit (held ? 0 : 1);
        }
        int status = 0;
        ::waitpid (child, &status, 0);
        // The child passes only if it exited normally with code 0.
        EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0);
        // Read as bytes: JUCE lists no name that is not text.
        if (! c.home.empty() && c.home.front() == '/' && c.problem.isNotEmpty())
        {
            // Counts the entries other than "." and ".." with readdir, which lists names as bytes.
            int entries = 0;
            if (DIR* listing = ::opendir (c.home.c_str()))
            {
                while (const auto* entry = ::readdir (listing))
                    entries += std::strcmp (entry->d_name, ".") != 0 && std::strcmp (entry->d_name, "..") != 0;
                ::closedir (listing);
            }
            EXPECT_EQ (0, entries) << "made in the home folder";
        }
        // Whatever the home, nothing but the homes themselves was made beside it.
        for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", File::findFilesAndDirectories, File::FollowSymlinks::no))
        {
            // Each entry found beside the homes must lie under the usable home's name; for an
            // unusable home any entry means something was written under a name made from it.
            const auto name = entry.getFile().getRelativePathFrom (folder);
            EXPECT_TRUE (c.problem.isEmpty() && name.startsWith (String::fromUTF8 ("caf\xc3\xa9"))) << name;
        }
        if (! c.home.empty() && c.home.front() == '/')
        {
            // Removed by its byte path, matching the readdir listing, rather than through a
            // juce::File made from it.
            ScratchFolder::removeAll (c.home);
        }
    }
    folder.deleteRecursively();
}

namespace
{
// Stands in for the disk under the settings: records each text written and the thread that wrote it, and
// holds writes back (a hung network home) or fails them while told to.
class SettingsDisk
{
public:
    // The replacement writer captures a copy of the shared_ptr, so the state outlives this object
    // for as long as the writer is installed.
    SettingsDisk()
    {
        CLatestTextWriter::setWriter ([state = state] (const juce::File& target, const juce::String& text)
        {
            {
                // The write is recorded under the lock before any hold, so waitForWrites sees a
                // write that is still held back.
                const juce::ScopedLock sl (state->lock);
                state->texts.add (text);
                state->onMessageThread.add (juce::MessageManager::getInstance()->isThisTheMessageThread());
            }
            // Waits at most TestDeadline::hangMs; open is built as a manual-reset event, so once
            // release signals it, later waits return at once.
            if (state->holding)
                state->open.wait (TestDeadline::hangMs);
            // A failing write reports an error without touching the file.
            if (state->failing)
                return juce::Result::fail ("No space left on device");
            // Otherwise the text reaches the disk through the normal atomic writer.
            return CAtomicFileWriter::write (target, text);
        });
    }
    ~SettingsDisk()
    {
        // Releases any held write first, so no writing thread is left waiting, then clears the
        // replacement writer.
        release();
        CLatestTextWriter::setWriter ({});
    }

    void hold() { state->holding = true; }
    void release()
    {
        state->holding = false;
        state->open.signal();
    }
    void fail (bool failing) { state->failing = failing; }
    juce::StringArray texts() const
    {
        const juce::ScopedLock sl (state->lock);
        return state->texts;
    }
    juce::Array<bool> onMessageThread() const
    {
        const juce::ScopedLock sl (state->lock);
        return state->onMessageThread;
    }
    // Pumps the message loop until count writes are recorded or the helper gives up; returns
    // whether the count was reached.
    bool waitForWrites (int count) const
    {
        return TestHelpers::pumpMessagesUntil ([this, count] { return texts().size() >= count; });
    }

private:
    struct State
    {
        juce::CriticalSection lock;
        juce::StringArray texts;
        juce::Array<bool> onMessageThread;
        // Atomic because the writer reads these on the writing thread while the test sets them on
        // the message thread.
        std::atomic<bool> holding { false }, failing { false };
        juce::WaitableEvent open { true };
    };
    // Shared between this object and the installed writer.
    std::shared_ptr<State> state = std::make_shared<State>();
};
} // namespace

// The settings are written off the message thread: a home that stalls holds neither the window nor a wait
// shown in it. While a write is held back, the message loop goes on and further changes are taken; of those,
// only the newest text is written once the disk answers. The file then holds it.
TEST_F (Settings, AreWrittenOffTheMessageThreadAndAStalledWriteHoldsNothingBack)
{
    SettingsDisk disk;
    auto* settings = CSettings::getInstance();
    // Held before the first save, so that write stays unfinished through the checks that follow.
    disk.hold();
    settings->setValue ("project", "/shows/a.dmx");
    settings->saveInBackground();
    // The first write has begun and is held at the disk.
    ASSERT_TRUE (disk.waitForWrites (1));

    // The message thread is free while the disk holds the write.
    EXPECT_TRUE (TestHelpers::deliverPendingMessages());
    // Three more changes and saves while the first write is held; they must merge into one pending
    // text.
    for (const auto* show : { "/shows/b.dmx", "/shows/c.dmx", "/shows/d.dmx" })
    {
        settings->setValue ("project", show);
        settings->saveInBackground();
    }
    // The changes count as handed to the writer, not as unsaved.
    EXPECT_FALSE (settings->needsToBeSaved());
    // A wait of 0 returns at once, and false, since the held write has not ended.
    EXPECT_FALSE (settings->finishWriting (0)) << "a held write was taken for written";
    disk.release();
    EXPECT_TRUE (settings->finishWriting (TestDeadline::hangMs));

    const auto texts = disk.texts();
    // Two writes: the held one with "a", then only the newest text, with "d"; the texts for b and
    // c are replaced before they reach the disk.
    ASSERT_EQ (texts.size(), 2) << "the texts in between were written too";
    EXPECT_TRUE (texts[0].contains ("/shows/a.dmx"));
    EXPECT_TRUE (texts[1].contains ("/shows/d.dmx"));
    // Both writes ran off the message thread.
    EXPECT_EQ (disk.onMessageThread(), juce::Array<bool> ({ false, false }));
    EXPECT_TRUE (settingsFile().loadFileAsString().contains ("/shows/d.dmx"));

    // The timer's save is written the same way.
    settings->setValue ("project", "/shows/e.dmx");
    // No explicit save: the store's delayed save makes the third write, and waitForWrites pumps
    // messages so its timer can fire.
    ASSERT_TRUE (disk.waitForWrites (3));
    EXPECT_FALSE (disk.onMessageThread()[2]);
}

// A write that fails leaves the settings to be written again: the next save (or the end of the console)
// writes them once the disk takes them.
TEST_F (Settings, AFailedWriteIsWrittenAgain)
{
    SettingsDisk disk;
    auto* settings = CSettings::getInstance();
    disk.fail (true);
    settings->setValue ("project", "/shows/a.dmx");
    // With the writer failing, save returns false and the change stays pending.
    EXPECT_FALSE (settings->save());
    EXPECT_TRUE (settings->needsToBeSaved());
    disk.fail (false);
    // saveIfNeeded writes, because the failed write left needsToBeSaved true.
    EXPECT_TRUE (settings->saveIfNeeded());
    EXPECT_FALSE (settings->needsToBeSaved());
    EXPECT_TRUE (settingsFile().loadFileAsString().contains ("/shows/a.dmx"));
}

// The end of the console waits for the last write a bounded time; a write that did not end is said.
TEST_F (Settings, AWriteThatDoesNotEndBeforeTheConsoleDoesIsSaid)
{
    SettingsDisk disk;
    auto* settings = CSettings::getInstance();
    // Held, so the write cannot end within the short wait below.
    disk.hold();
    settings->setValue ("project", "/shows/a.dmx");
    testing::internal::CaptureStderr();
    // Waits only 50 ms for the held write.
    const bool ended = settings->finishWriting (50);
    const auto said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE (ended);
    // The message goes to stderr once, names the full settings path and ends in a newline.
    EXPECT_EQ (said, "TavloDMX: The settings \"" + settingsFile().getFullPathName().toStdString()
                         + "\" were still being written when TavloDMX ended; their last changes may be lost.\n");
    disk.release();
    // After release the same call succeeds, so no write is still running when the test ends.
    EXPECT_TRUE (settings->finishWriting (TestDeadline::hangMs));
}

TEST (SettingsFile, ReadsTheFormsAnXMLWriterMayUse)
{
    // parse takes raw bytes and their length, fills a StringPairArray and returns a juce::Result.
    struct Case { const char* name; const char* text; const char* key; String expected; };
    // Forms taken: a UTF-8 byte order mark, a declaration, comments, CRLF, blanks inside tags,
    // attributes in either order, single quotes, an open and close pair with blank content, a
    // missing val read as empty, named and numeric references (&#x1F4A1; decodes to a four-byte
    // character), a later duplicate replacing an earlier one, and case-sensitive names.
    const Case cases[] = {
        { "declaration, comment, blanks", "\xef\xbb\xbf<?xml version=\"1.0\"?>\r\n<!-- x --><PROPERTIES >\n <VALUE val=\"1\" name=\"a\" />\n</PROPERTIES >\n", "a", "1" },
        { "single quotes", "<PROPERTIES><VALUE name='a' val='say \"hi\"'/></PROPERTIES>", "a", "say \"hi\"" },
        { "pair of tags", "<PROPERTIES><VALUE name=\"a\" val=\"x\"> </VALUE></PROPERTIES>", "a", "x" },
        { "no val", "<PROPERTIES><VALUE name=\"a\"/></PROPERTIES>", "a", "" },
        { "references", "<PROPERTIES><VALUE name=\"a\" val=\"&lt;&gt;&amp;&quot;&apos;&#10;&#x1F4A1;\"/></PROPERTIES>", "a",
          String::fromUTF8 ("<>&\"'\n\xf0\x9f\x92\xa1") },
        { "later duplicate wins", "<PROPERTIES><VALUE name=\"a\" val=\"1\"/><VALUE name=\"a\" val=\"2\"/></PROPERTIES>", "a", "2" },
        { "case-sensitive keys", "<PROPERTIES><VALUE name=\"A\" val=\"1\"/><VALUE name=\"a\" val=\"2\"/></PROPERTIES>", "A", "1" },
    };

    for (const auto& c : cases)
    {
        juce::StringPairArray values;
        const auto result = CSettingsFile::parse (c.text, strlen (c.text), values);
        ASSERT_TRUE (result.wasOk()) << c.name << ": " << result.getErrorMessage();
        EXPECT_EQ (c.expected, values[c.key]) << c.name;

        // What format writes reads back the same.
        const auto written = CSettingsFile::format (values);
        juce::StringPairArray again;
        ASSERT_TRUE (CSettingsFile::parse (written.toRawUTF8(), written.getNumBytesAsUTF8(), again).wasOk()) << c.name;
        EXPECT_EQ (values, again) << c.name;
    }

    juce::StringPairArray values;
    // 13 is the byte length of "<PROPERTIES/>"; an empty root is valid and yields no values.
    EXPECT_TRUE (CSettingsFile::parse ("<PROPERTIES/>", 13, values).wasOk());
    EXPECT_EQ (0, values.size());
}

TEST (SettingsFile, RefusesWithAReason)
{
    struct Case { const char* text; const char* reason; };
    // Each refusal must give its reason: child content in a VALUE, an instruction or text where a
    // VALUE is expected, a VALUE without a name, a raw "<" in a value, a reference to a surrogate
    // code point, an unclosed comment, and a root never closed.
    const Case cases[] = {
        { "<PROPERTIES><VALUE name=\"w\"><a>t</a></VALUE></PROPERTIES>", "attribute \"val\"" },
        { "<PROPERTIES><?x?>a</PROPERTIES>", "expected <VALUE" },
        { "<PROPERTIES><VALUE val=\"1\"/></PROPERTIES>", "without a name" },
        { "<PROPERTIES><VALUE name=\"a\" val=\"<\"/></PROPERTIES>", "\"<\" inside" },
        { "<PROPERTIES><VALUE name=\"a\" val=\"&#xd800;\"/></PROPERTIES>", "names no character" },
        { "<PROPERTIES><!-- open", "missing \"-->\"" },
        { "<PROPERTIES>", "expected <VALUE" },
    };
    for (const auto& c : cases)
    {
        juce::StringPairArray values;
        const auto result = CSettingsFile::parse (c.text, strlen (c.text), values);
        ASSERT_TRUE (result.failed()) << c.text;
        EXPECT_TRUE (result.getErrorMessage().contains (c.reason)) << c.text << " -> " << result.getErrorMessage();
        // A refused file yields no values, not even those read before the fault.
        EXPECT_EQ (0, values.size());
    }

    String many = "<PROPERTIES>";
    // The loop runs for i from 0 to maxValues inclusive, which makes maxValues + 1 VALUE elements,
    // one more than allowed, so the limit must refuse the file.
    for (int i = 0; i <= CSettingsFile::maxValues; ++i)
        many << "<VALUE name=\"k" << i << "\"/>";
    many << "</PROPERTIES>";
    juce::StringPairArray values;
    EXPECT_TRUE (CSettingsFile::parse (many.toRawUTF8(), many.getNumBytesAsUTF8(), values).failed());
}
