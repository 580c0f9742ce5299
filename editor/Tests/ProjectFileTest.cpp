#include "CProjectFile.h"
#include "CSettings.h"
#include "SanitizerBuild.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <string>
#include <vector>

namespace
{
constexpr bool underAddressSanitizerOrThreadSanitizer = SanitizerBuild::address || SanitizerBuild::thread;

struct HeaderCase
{
    const char* name;
    const char* json;
    bool accepted;
};

class ProjectFileHeader : public ::testing::TestWithParam<HeaderCase> {};

TEST_P (ProjectFileHeader, AcceptsOnlyOurCookieAndVersionsUpToOurs)
{
    juce::var project;
    const auto result = CProjectFile::parse (GetParam().json, project);
    EXPECT_EQ (result.wasOk(), GetParam().accepted) << result.getErrorMessage();
    EXPECT_EQ (project.isObject(), GetParam().accepted);
}

INSTANTIATE_TEST_SUITE_P (Cases, ProjectFileHeader, ::testing::Values (
    HeaderCase { "ourVersion", R"({"cookie":"tavlodmx","version":197382})", true },
    HeaderCase { "oneNewer", R"({"cookie":"tavlodmx","version":197383})", false },
    HeaderCase { "noVersion", R"({"cookie":"tavlodmx"})", true },
    HeaderCase { "templateVersion", R"({"cookie":"tavlodmx","version":30})", true },
    HeaderCase { "versionAsText", R"({"cookie":"tavlodmx","version":"30"})", false },
    HeaderCase { "versionAsBool", R"({"cookie":"tavlodmx","version":true})", false },
    HeaderCase { "versionHuge", R"({"cookie":"tavlodmx","version":1e400})", false },
    HeaderCase { "cookieCase", R"({"cookie":"TavloDMX","version":1})", false },
    HeaderCase { "noCookie", R"({"version":1})", false },
    HeaderCase { "array", R"([1,2,3])", false },
    HeaderCase { "notJSON", "tavlodmx", false }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (ProjectFile, RefusesNestingDeeperThanTheGuardAllows)
{
    juce::String text = R"({"cookie":"tavlodmx","deep":)";
    for (int i = 0; i < 5000; ++i)
        text << "[";
    juce::var project;
    EXPECT_TRUE (CProjectFile::parse (text, project).failed());
}

TEST (ProjectFile, TemplateIsAProjectWithOneDimmerProfileAndFourPanels)
{
    juce::var project;
    ASSERT_TRUE (CProjectFile::parse (CProjectFile::getTemplate(), project).wasOk());
    EXPECT_EQ (project["window"].toString(), juce::String ("140 45 1160 780"));
    EXPECT_EQ (project["profiles"]["1"]["model"].toString(), juce::String ("Dimmer"));
    EXPECT_EQ (project["workspace"][0]["panel"].size(), 4);
    EXPECT_TRUE (project["currentWorkspace"].isVoid());
}

// A show read from a file gets the id the file holds; a file that holds none (the template's default show, a
// file made by hand or by another program) gets one made from its bytes as read: the same at every read of the
// unchanged file and wherever the file lies, so that its auto-saved copy, named after the id, is found again.
// Other bytes give another id. Only a file without an id as text that is not empty is given one.
TEST (ProjectFile, AShowWhoseFileHoldsNoIDGetsOneMadeFromTheFileBytes)
{
    struct Case
    {
        const char* what;
        std::string text;
        const char* heldID; // the id the file holds, kept as it is; null when the file holds none
    };
    const Case cases[] = {
        { "an id", R"({"cookie":"tavlodmx","projectUniqueID":"5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a"})", "5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a" },
        { "an id not of the usual form", R"({"cookie":"tavlodmx","projectUniqueID":"../x"})", "../x" },
        { "no id", R"({"cookie":"tavlodmx"})", nullptr },
        { "the template", CProjectFile::getTemplate().toStdString(), nullptr },
        { "an empty id", R"({"cookie":"tavlodmx","projectUniqueID":""})", nullptr },
        { "an id that is a number", R"({"cookie":"tavlodmx","projectUniqueID":42})", nullptr },
        { "an id that is null", R"({"cookie":"tavlodmx","projectUniqueID":null})", nullptr },
        { "an id that is an object", R"({"cookie":"tavlodmx","projectUniqueID":{"a":"5a"}})", nullptr },
        { "no id, text after the show's end", "{\"cookie\":\"tavlodmx\"}\ntrailing words", nullptr },
        { "no id, bytes that are not UTF-8 in a name", "{\"cookie\":\"tavlodmx\",\"projectName\":\"\xff\xfe\"}", nullptr },
    };
    const auto folder = TestHelpers::makeTemporaryFolder ("project-ids");
    juce::StringArray madeIDs;
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto file = folder.getChildFile (juce::String (++n)).getChildFile ("show.dmx");
        ASSERT_TRUE (file.create().wasOk());
        ASSERT_TRUE (file.replaceWithData (c.text.data(), c.text.size()));
        juce::var project;
        ASSERT_TRUE (CProjectFile::read (file, project).wasOk());
        const auto id = project["projectUniqueID"];
        ASSERT_TRUE (id.isString());
        if (c.heldID != nullptr)
        {
            EXPECT_EQ (juce::String (c.heldID), id.toString());
            continue;
        }
        // 32 lower-case hexadecimal digits, a UUID's form: version 8 (made by the program), variant bits 10.
        const auto text = id.toString();
        ASSERT_EQ (32, text.length()) << text;
        EXPECT_TRUE (text.containsOnly ("0123456789abcdef")) << text;
        EXPECT_EQ ('8', text[12]) << text;
        EXPECT_TRUE (juce::String ("89ab").containsChar (text[16])) << text;
        EXPECT_FALSE (madeIDs.contains (text)) << "other bytes, the same id";
        madeIDs.add (text);

        // Read again, moved into another folder under another name: the same id.
        juce::var again;
        ASSERT_TRUE (CProjectFile::read (file, again).wasOk());
        EXPECT_EQ (text, again["projectUniqueID"].toString());
        const auto moved = folder.getChildFile ("moved").getChildFile (juce::String (n) + ".dmx");
        ASSERT_TRUE (moved.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.moveFileTo (moved));
        ASSERT_TRUE (CProjectFile::read (moved, again).wasOk());
        EXPECT_EQ (text, again["projectUniqueID"].toString());
        // One byte more (a blank at the end): another id.
        ASSERT_TRUE (moved.appendText (" "));
        ASSERT_TRUE (CProjectFile::read (moved, again).wasOk());
        EXPECT_NE (text, again["projectUniqueID"].toString());
    }
    // The bytes' SHA-256, its first 16 bytes with the version and variant set.
    EXPECT_EQ (juce::String ("44c0d2ffcd2984be95dbea1896241562"), madeIDs[0]);
    folder.deleteRecursively();
}

// Whatever a file says its id is, the auto-saved copy stays in the backup folder under a name of hexadecimal
// digits only.
TEST (ProjectFile, AutoSavedCopyIsNamedByUsInsideTheBackupFolder)
{
    const auto backup = CSettings::getInstance()->getBackupFolder();
    const auto show = juce::File ("/shows/show.dmx");
    for (const juce::String id : { "../../../../../../../../../../tmp/victim", "/tmp/victim", "..", "a/b", "", "x.dmx\n",
                                   "6d1f0c2a9b8e4f3d8a7c5b4e3f2a1d0c", "../6d1f0c2a9b8e4f3d8a7c5b4e3f2a1d0c" })
    {
        const auto copy = CProjectFile::getAutoSaveFile (id, show);
        EXPECT_EQ (copy.getParentDirectory(), backup) << id;
        EXPECT_EQ (copy.getFileExtension(), juce::String (".dmx")) << id;
        const auto name = copy.getFileNameWithoutExtension();
        EXPECT_EQ (name.length(), 32) << id;
        EXPECT_TRUE (name.containsOnly ("0123456789abcdef")) << id << ": " << name;
    }
}

// Copies of one show share its id; each file has an auto-saved copy of its own, and a link to a file and the
// file itself share one.
TEST (ProjectFile, EachProjectFileHasAnAutoSavedCopyOfItsOwn)
{
    const auto folder = TestHelpers::makeTemporaryFolder ("project-copies");
    const auto a = folder.getChildFile ("A.dmx"), b = folder.getChildFile ("B.dmx"), link = folder.getChildFile ("link.dmx");
    ASSERT_TRUE (a.replaceWithText ("A") && b.replaceWithText ("B"));
    ASSERT_EQ (0, ::symlink (a.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()));
    const juce::String id ("5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a");

    EXPECT_NE (CProjectFile::getAutoSaveFile (id, a), CProjectFile::getAutoSaveFile (id, b));
    EXPECT_NE (CProjectFile::getAutoSaveFile (id, a), CProjectFile::getAutoSaveFile ("5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5b", a));
    EXPECT_EQ (CProjectFile::getAutoSaveFile (id, a), CProjectFile::getAutoSaveFile (id, a));
    EXPECT_EQ (CProjectFile::getAutoSaveFile (id, a), CProjectFile::getAutoSaveFile (id, link));
    // A show not saved yet, named through a linked folder or a link not yet pointing at a file, has the copy
    // of the file its first save writes.
    const auto linkedFolder = folder.getChildFile ("view");
    ASSERT_EQ (0, ::symlink (folder.getFullPathName().toRawUTF8(), linkedFolder.getFullPathName().toRawUTF8()));
    const auto dangling = folder.getChildFile ("next-link.dmx");
    ASSERT_EQ (0, ::symlink ("view/next.dmx", dangling.getFullPathName().toRawUTF8()));
    EXPECT_EQ (CProjectFile::getAutoSaveFile (id, folder.getChildFile ("next.dmx")), CProjectFile::getAutoSaveFile (id, linkedFolder.getChildFile ("next.dmx")));
    EXPECT_EQ (CProjectFile::getAutoSaveFile (id, folder.getChildFile ("next.dmx")), CProjectFile::getAutoSaveFile (id, dangling));
    // The id's end and the path's start cannot be traded against each other.
    EXPECT_NE (CProjectFile::getAutoSaveFile ("ab", juce::File ("/c/d.dmx")), CProjectFile::getAutoSaveFile ("a", juce::File ("/bc/d.dmx")));
    folder.deleteRecursively();
}

// What the console is handed to open: only a regular file is read, and a device or a FIFO is refused at once
// instead of being read without end or blocking. Each read runs in a child process, so that a read that
// never ends is seen as such instead of hanging the suite.
TEST (ProjectFile, ReadsOnlyARegularFileAndNeverWaits)
{
    const auto folder = TestHelpers::makeTemporaryFolder ("project-kinds");
    const auto fifo = folder.getChildFile ("show.dmx");
    ASSERT_EQ (0, ::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600));
    const auto linkToDevice = folder.getChildFile ("zero.dmx");
    ASSERT_EQ (0, ::symlink ("/dev/zero", linkToDevice.getFullPathName().toRawUTF8()));
    const auto show = folder.getChildFile ("real.dmx");
    ASSERT_TRUE (show.replaceWithText (R"({"cookie":"tavlodmx","master":0.5})"));
    const auto linkToShow = folder.getChildFile ("link.dmx");
    ASSERT_EQ (0, ::symlink (show.getFullPathName().toRawUTF8(), linkToShow.getFullPathName().toRawUTF8()));

    struct Case { juce::File file; const char* reason; };
    const Case cases[] = {
        { juce::File ("/dev/zero"), "not a regular file" },
        { linkToDevice, "not a regular file" },
        { fifo, "not a regular file" },
        { folder.getChildFile ("missing.dmx"), "does not exist" },
        { show, nullptr },
        { linkToShow, nullptr },
    };
    for (const auto& c : cases)
    {
        const pid_t child = fork();
        ASSERT_GE (child, 0);
        if (child == 0)
        {
            // A read without end runs into this instead of taking the machine's memory. The sanitizers reserve
            // far more address space than this for their shadow memory, so there the reader's own size limit
            // ends such a read, with a reason the case does not expect.
            if (! underAddressSanitizerOrThreadSanitizer)
            {
                rlimit memory { 1024L * 1024 * 1024, 1024L * 1024 * 1024 };
                setrlimit (RLIMIT_AS, &memory);
            }
            juce::var project;
            const auto result = CProjectFile::read (c.file, project);
            if (c.reason == nullptr)
                _exit (result.wasOk() && (double) project["master"] == 0.5 ? 0 : 1);
            _exit (result.failed() && result.getErrorMessage().contains (c.reason)
                   && result.getErrorMessage().contains (c.file.getFileName()) ? 0 : 1);
        }
        int status = 0;
        const auto end = juce::Time::getMillisecondCounter() + 60000;
        while (waitpid (child, &status, WNOHANG) == 0)
        {
            if (juce::Time::getMillisecondCounter() > end)
            {
                kill (child, SIGKILL);
                waitpid (child, &status, 0);
                break;
            }
            juce::Thread::sleep (5);
        }
        EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0) << c.file.getFullPathName() << ": status " << status;
    }
    folder.deleteRecursively();
}
} // namespace
