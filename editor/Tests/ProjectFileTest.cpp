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
#include <thread>
#include <unistd.h>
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

TEST (ProjectFile, WriteReplacesTheFileAndLeavesNoTemporaryBehind)
{
    const auto folder = TestHelpers::makeTemporaryFolder ("project-write");
    const auto target = folder.getChildFile ("sub").getChildFile ("show.dmx");
    ASSERT_TRUE (CProjectFile::writeAtomically (target, "first").wasOk());
    ASSERT_TRUE (CProjectFile::writeAtomically (target, juce::CharPointer_UTF8 ("zweite \xc3\xa4")).wasOk());
    EXPECT_EQ (target.loadFileAsString(), juce::String (juce::CharPointer_UTF8 ("zweite \xc3\xa4")));
    EXPECT_EQ (target.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
    folder.deleteRecursively();
}

// The write runs in a child process; as root it first becomes "nobody", since permissions do not bind root.
TEST (ProjectFile, WriteIntoAReadOnlyFolderFailsAndKeepsTheOldFile)
{
    const auto folder = TestHelpers::makeTemporaryFolder ("project-readonly");
    const auto target = folder.getChildFile ("show.dmx");
    ASSERT_TRUE (target.replaceWithText ("old show"));
    ::chmod (target.getFullPathName().toRawUTF8(), 0644);
    ::chmod (folder.getFullPathName().toRawUTF8(), 0555);

    const pid_t child = fork();
    ASSERT_GE (child, 0);
    if (child == 0)
    {
        if (geteuid() == 0 && (setgid (65534) != 0 || setuid (65534) != 0))
            _exit (2);
        const auto result = CProjectFile::writeAtomically (target, "new show");
        _exit (result.failed() && CProjectFile::describeSaveFailure (result).startsWith ("Project not saved: ") ? 0 : 1);
    }
    int status = 0;
    waitpid (child, &status, 0);
    ::chmod (folder.getFullPathName().toRawUTF8(), 0755);
    EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0) << "status " << status;
    EXPECT_EQ (target.loadFileAsString(), juce::String ("old show"));
    folder.deleteRecursively();
}

TEST (ProjectFile, WriteIntoAFileThatIsAFolderFails)
{
    const auto folder = TestHelpers::makeTemporaryFolder ("project-folder");
    const auto target = folder.getChildFile ("show.dmx");
    ASSERT_TRUE (target.createDirectory());
    EXPECT_TRUE (CProjectFile::writeAtomically (target, "show").failed());
    EXPECT_TRUE (target.isDirectory());
    folder.deleteRecursively();
}

// A child process writes under a file-size limit smaller than the new text, as on a full disk: the write
// fails with a reason and the old file stays whole.
TEST (ProjectFile, WriteBeyondTheFileSizeLimitFailsAndKeepsTheOldFile)
{
    const auto folder = TestHelpers::makeTemporaryFolder ("project-full");
    const auto target = folder.getChildFile ("show.dmx");
    ASSERT_TRUE (target.replaceWithText ("old show"));

    const pid_t child = fork();
    ASSERT_GE (child, 0);
    if (child == 0)
    {
        signal (SIGXFSZ, SIG_IGN);
        rlimit limit { 4096, 4096 };
        setrlimit (RLIMIT_FSIZE, &limit);
        const auto result = CProjectFile::writeAtomically (target, juce::String::repeatedString ("x", 100000));
        _exit (result.failed() && result.getErrorMessage().contains ("large") ? 0 : 1);
    }
    int status = 0;
    waitpid (child, &status, 0);
    EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0);
    EXPECT_EQ (target.loadFileAsString(), juce::String ("old show"));
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "*"), 1);
    folder.deleteRecursively();
}

// A save killed at any moment leaves either the old or the new text, each whole.
TEST (ProjectFile, KillDuringASaveLeavesAWholeFile)
{
    const auto folder = TestHelpers::makeTemporaryFolder ("project-kill");
    const auto target = folder.getChildFile ("show.dmx");
    const auto oldText = juce::String::repeatedString ("o", 3000000);
    const auto newText = juce::String::repeatedString ("n", 3000000);
    ASSERT_TRUE (target.replaceWithText (oldText));

    for (int delayMs : { 1, 5, 20 })
    {
        const pid_t child = fork();
        ASSERT_GE (child, 0);
        if (child == 0)
        {
            for (;;)
                CProjectFile::writeAtomically (target, newText);
        }
        juce::Thread::sleep (delayMs);
        kill (child, SIGKILL);
        waitpid (child, nullptr, 0);
        const auto text = target.loadFileAsString();
        EXPECT_TRUE (text == oldText || text == newText) << "length " << text.length();
    }
    folder.deleteRecursively();
}

// Saving a show opened through a symbolic link writes the file the link names and keeps the link, for a
// link given absolute, relative, or through another link.
TEST (ProjectFile, WriteThroughALinkWritesItsTargetAndKeepsTheLink)
{
    struct Case { const char* name; std::vector<std::pair<const char*, const char*>> links; };
    const Case cases[] = {
        { "absolute", { { "link.dmx", nullptr } } },
        { "relative", { { "link.dmx", "real/show.dmx" } } },
        { "chain", { { "first.dmx", "second.dmx" }, { "second.dmx", nullptr } } },
    };
    for (const auto& c : cases)
    {
        const auto folder = TestHelpers::makeTemporaryFolder ("project-link");
        const auto real = folder.getChildFile ("real/show.dmx");
        ASSERT_TRUE (real.getParentDirectory().createDirectory());
        ASSERT_TRUE (real.replaceWithText ("old show"));
        for (const auto& [name, to] : c.links)
        {
            const auto target = to != nullptr ? juce::String (to) : real.getFullPathName();
            ASSERT_EQ (0, ::symlink (target.toRawUTF8(), folder.getChildFile (name).getFullPathName().toRawUTF8()));
        }
        const auto link = folder.getChildFile (c.links.front().first);

        ASSERT_TRUE (CProjectFile::writeAtomically (link, "new show").wasOk()) << c.name;
        EXPECT_TRUE (link.isSymbolicLink()) << c.name;
        EXPECT_EQ (real.loadFileAsString(), juce::String ("new show")) << c.name;
        EXPECT_EQ (real.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles, "*"), 1) << c.name;
        folder.deleteRecursively();
    }
}

// The file a save writes is the one the system opens for the path, however links lie in it: a relative
// link's "../" counts from the folder the link really is in, not from the path as typed. A loop, or a link
// into a folder that is not there, is refused with the reason; the links stay and every other file keeps its
// text.
TEST (ProjectFile, WriteThroughLinksWritesTheFileTheSystemOpensOrIsRefused)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<const char*, const char*>> links;
        const char* path;
        const char* written;   // nullptr: refused
        const char* reason;
    };
    const Case cases[] = {
        { "a relative link through a linked folder", { { "real/deep/sub/show.dmx", "../show.dmx" }, { "view/dirlink", "../real/deep/sub" } },
          "view/dirlink/show.dmx", "real/deep/show.dmx", nullptr },
        { "a new file in a linked folder", { { "view/dirlink", "../real/deep/sub" } }, "view/dirlink/new.dmx", "real/deep/sub/new.dmx", nullptr },
        { "a dangling link", { { "view/link.dmx", "../real/new.dmx" } }, "view/link.dmx", "real/new.dmx", nullptr },
        { "a dangling link into no folder", { { "view/link.dmx", "../missing/new.dmx" } }, "view/link.dmx", nullptr, "No such file or directory" },
        { "a loop", { { "view/a.dmx", "b.dmx" }, { "view/b.dmx", "a.dmx" } }, "view/a.dmx", nullptr, "Too many levels of symbolic links" },
        { "a link to a folder", { { "view/link.dmx", "../real/deep" } }, "view/link.dmx", nullptr, "is a folder" },
    };
    const char* shows[] = { "real/deep/show.dmx", "view/show.dmx", "real/show.dmx" };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto folder = TestHelpers::makeTemporaryFolder ("project-links");
        ASSERT_TRUE (folder.getChildFile ("real/deep/sub").createDirectory() && folder.getChildFile ("view").createDirectory());
        for (auto* show : shows)
            ASSERT_TRUE (folder.getChildFile (show).replaceWithText (show));
        for (const auto& [where, content] : c.links)
            ASSERT_EQ (0, ::symlink (content, folder.getChildFile (where).getFullPathName().toRawUTF8()));
        const auto listing = [&folder]
        {
            juce::StringArray names;
            for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories,
                                                                    juce::File::FollowSymlinks::no))
                names.add (entry.getFile().getRelativePathFrom (folder));
            names.sort (false);
            return names;
        };
        auto before = listing();

        const auto result = CProjectFile::writeAtomically (folder.getChildFile (c.path), "new show");
        if (c.written != nullptr)
        {
            EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
            EXPECT_EQ (juce::String ("new show"), folder.getChildFile (c.written).loadFileAsString());
        }
        else
        {
            EXPECT_TRUE (result.failed());
            EXPECT_TRUE (result.getErrorMessage().contains (c.reason)) << result.getErrorMessage();
        }
        for (auto* show : shows)
        {
            if (c.written == nullptr || juce::String (show) != c.written)
            {
                EXPECT_EQ (juce::String (show), folder.getChildFile (show).loadFileAsString()) << show;
            }
        }
        for (const auto& [where, content] : c.links)
            EXPECT_TRUE (folder.getChildFile (where).isSymbolicLink()) << where;
        if (c.written != nullptr && ! before.contains (c.written))
        {
            before.add (c.written);
            before.sort (false);
        }
        EXPECT_EQ (before, listing()) << "no file made but the one written";
        folder.deleteRecursively();
    }
}

// A write killed before its rename leaves its full-size temporary: the next write of that file removes it,
// and nothing else, however alike its name.
TEST (ProjectFile, WriteRemovesOnlyItsOwnStaleTemporaries)
{
    const auto folder = TestHelpers::makeTemporaryFolder ("project-stale");
    const auto target = folder.getChildFile ("show.dmx");
    ASSERT_TRUE (target.replaceWithText ("old show"));
    const juce::StringArray stale { ".show.dmx.saving-aB3xY9", ".show.dmx.saving-000000" };
    const juce::StringArray kept { ".show.dmx.saving-aB3xY", ".show.dmx.saving-aB3xY9z", ".show.dmx.saving-aB.xY9",
                                   ".other.dmx.saving-aB3xY9", "show.dmx.saving-aB3xY9", ".show.dmx.saving-aB3xY9.dmx" };
    for (const auto& name : stale)
        ASSERT_TRUE (folder.getChildFile (name).replaceWithText ("a show cut short"));
    for (const auto& name : kept)
        ASSERT_TRUE (folder.getChildFile (name).replaceWithText ("someone else's"));
    // A folder and a link of the temporaries' name are no temporaries of ours.
    ASSERT_TRUE (folder.getChildFile (".show.dmx.saving-Folder").createDirectory());
    const auto elsewhere = TestHelpers::makeTemporaryFolder ("project-stale-elsewhere").getChildFile ("kept.dmx");
    ASSERT_TRUE (elsewhere.replaceWithText ("kept"));
    ASSERT_EQ (0, ::symlink (elsewhere.getFullPathName().toRawUTF8(), folder.getChildFile (".show.dmx.saving-Linked").getFullPathName().toRawUTF8()));

    ASSERT_TRUE (CProjectFile::writeAtomically (target, "new show").wasOk());
    EXPECT_EQ (target.loadFileAsString(), juce::String ("new show"));
    for (const auto& name : stale)
        EXPECT_FALSE (folder.getChildFile (name).exists()) << name;
    for (const auto& name : kept)
        EXPECT_EQ (folder.getChildFile (name).loadFileAsString(), juce::String ("someone else's")) << name;
    EXPECT_TRUE (folder.getChildFile (".show.dmx.saving-Folder").isDirectory());
    EXPECT_TRUE (folder.getChildFile (".show.dmx.saving-Linked").isSymbolicLink());
    EXPECT_EQ (elsewhere.loadFileAsString(), juce::String ("kept"));
    elsewhere.getParentDirectory().deleteRecursively();
    folder.deleteRecursively();
}

// Two consoles saving one show on a shared folder: the second save's clean-up leaves the temporary the first
// is still writing, and both saves succeed in turn. The first writer here is another thread of this process,
// which holds its temporary as another process would.
TEST (ProjectFile, WriteLeavesATemporaryThatAnotherWriterIsStillWriting)
{
    const auto folder = TestHelpers::makeTemporaryFolder ("project-two-writers");
    const auto target = folder.getChildFile ("show.dmx");
    ASSERT_TRUE (target.replaceWithText ("old show"));

    juce::WaitableEvent halfWritten, secondDone;
    juce::Result first = juce::Result::fail ("not run");
    std::thread firstWriter ([&]
    {
        first = CProjectFile::writeAtomically (target, [&] (juce::OutputStream& out)
        {
            out << "first ";
            out.flush();
            halfWritten.signal();
            secondDone.wait (TestDeadline::hangMs);
            out << "show";
        });
    });
    ASSERT_TRUE (halfWritten.wait (TestDeadline::hangMs));
    const auto second = CProjectFile::writeAtomically (target, "second show");
    secondDone.signal();
    firstWriter.join();

    EXPECT_TRUE (second.wasOk()) << second.getErrorMessage();
    EXPECT_TRUE (first.wasOk()) << first.getErrorMessage();
    EXPECT_EQ (juce::String ("first show"), target.loadFileAsString());
    EXPECT_EQ (1, folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*")) << "no temporary left";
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
