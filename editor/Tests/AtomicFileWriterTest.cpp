// Every file the console replaces is written by CAtomicFileWriter: whole or not at all, through links as the
// system follows them, never over a file the user may not write, and every failure reported with its reason
// and nothing left behind.
#include "AsOtherUser.h"
#include "CAtomicFileWriter.h"
#include "CReplacedFile.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stddef.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
// Names up to the longest the system takes (255 bytes): a temporary's name is cut to fit.
TEST (AtomicFileWriter, WriteReplacesTheFileAndLeavesNoTemporaryBehind)
{
    for (const auto& name : { std::string ("show.dmx"), std::string (240, 'n'), std::string (251, 'n') + ".dmx" })
    {
        SCOPED_TRACE (name.size());
        const auto folder = TestHelpers::makeTemporaryFolder ("project-write");
        const auto target = folder.getChildFile ("sub").getChildFile (name);
        ASSERT_TRUE (CAtomicFileWriter::write (target, "first").wasOk());
        const auto second = CAtomicFileWriter::write (target, juce::CharPointer_UTF8 ("zweite \xc3\xa4"));
        ASSERT_TRUE (second.wasOk()) << second.getErrorMessage();
        EXPECT_EQ (target.loadFileAsString(), juce::String (juce::CharPointer_UTF8 ("zweite \xc3\xa4")));
        EXPECT_EQ (target.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
        folder.deleteRecursively();
    }
}

TEST (AtomicFileWriter, WriteIntoAFileThatIsAFolderFails)
{
    const auto folder = TestHelpers::makeTemporaryFolder ("project-folder");
    const auto target = folder.getChildFile ("show.dmx");
    ASSERT_TRUE (target.createDirectory());
    EXPECT_TRUE (CAtomicFileWriter::write (target, "show").failed());
    EXPECT_TRUE (target.isDirectory());
    folder.deleteRecursively();
}

// A save killed at any moment leaves either the old or the new text, each whole.
TEST (AtomicFileWriter, KillDuringASaveLeavesAWholeFile)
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
                CAtomicFileWriter::write (target, newText);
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
TEST (AtomicFileWriter, WriteThroughALinkWritesItsTargetAndKeepsTheLink)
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

        ASSERT_TRUE (CAtomicFileWriter::write (link, "new show").wasOk()) << c.name;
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
TEST (AtomicFileWriter, WriteThroughLinksWritesTheFileTheSystemOpensOrIsRefused)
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

        const auto result = CAtomicFileWriter::write (folder.getChildFile (c.path), "new show");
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
TEST (AtomicFileWriter, WriteRemovesOnlyItsOwnStaleTemporaries)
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

    ASSERT_TRUE (CAtomicFileWriter::write (target, "new show").wasOk());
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

// The temporary's name holds the file's name: for a long name it holds as much of it as the system's limit
// of 255 bytes leaves, and the next write finds what an interrupted one left.
TEST (AtomicFileWriter, ANameUpToTheSystemsLimitIsWrittenAndItsStaleTemporariesRemoved)
{
    const auto folder = TestHelpers::makeTemporaryFolder ("project-long-name");
    for (const size_t length : { 240, 241, 254, 255 })
    {
        SCOPED_TRACE (length);
        const auto name = std::string (length - 4, 'n') + ".dmx";
        const auto target = folder.getChildFile (name);
        const auto stale = folder.getChildFile ("." + name.substr (0, 240) + ".saving-aB3xY9");
        {
            // In place: replaceWithText's own temporary would have too long a name.
            juce::FileOutputStream out (stale);
            ASSERT_TRUE (out.openedOk());
            out.writeText ("a show cut short", false, false, nullptr);
        }
        ASSERT_TRUE (CAtomicFileWriter::write (target, "show").wasOk());
        EXPECT_EQ (juce::String ("show"), target.loadFileAsString());
        EXPECT_FALSE (stale.exists());
        EXPECT_EQ (1, folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"));
        ASSERT_TRUE (target.deleteFile());
    }
    folder.deleteRecursively();
}

// Two consoles saving one show on a shared folder: the second save's clean-up leaves the temporary the first
// is still writing, and both saves succeed in turn. The first writer here is another thread of this process,
// which holds its temporary as another process would.
TEST (AtomicFileWriter, WriteLeavesATemporaryThatAnotherWriterIsStillWriting)
{
    const auto folder = TestHelpers::makeTemporaryFolder ("project-two-writers");
    const auto target = folder.getChildFile ("show.dmx");
    ASSERT_TRUE (target.replaceWithText ("old show"));

    juce::WaitableEvent halfWritten, secondDone;
    juce::Result first = juce::Result::fail ("not run");
    std::thread firstWriter ([&]
    {
        first = CAtomicFileWriter::write (target, [&] (juce::OutputStream& out)
        {
            out << "first ";
            out.flush();
            halfWritten.signal();
            secondDone.wait (TestDeadline::hangMs);
            out << "show";
        });
    });
    ASSERT_TRUE (halfWritten.wait (TestDeadline::hangMs));
    const auto second = CAtomicFileWriter::write (target, "second show");
    secondDone.signal();
    firstWriter.join();

    EXPECT_TRUE (second.wasOk()) << second.getErrorMessage();
    EXPECT_TRUE (first.wasOk()) << first.getErrorMessage();
    EXPECT_EQ (juce::String ("first show"), target.loadFileAsString());
    EXPECT_EQ (1, folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*")) << "no temporary left";
    folder.deleteRecursively();
}

} // namespace

namespace
{
// Names in the folder that a write may have left: its temporaries.
juce::StringArray temporariesIn (const juce::File& folder)
{
    juce::StringArray found;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*.saving-*", juce::File::findFilesAndDirectories,
                                                            juce::File::FollowSymlinks::no))
        found.add (entry.getFile().getFileName());
    return found;
}

// A check in a child process reports what did not hold on its error output and fails.
bool holds (bool condition, const juce::String& what)
{
    if (! condition)
        std::fprintf (stderr, "not as expected: %s\n", what.toRawUTF8());
    return condition;
}
} // namespace

// As a normal user, a file marked read-only is not replaced behind the operator's back, whatever it is (the
// show, its auto-saved copy, through a link), as a read-only folder refuses a write; a file the user may
// write beside it is written.
TEST (AtomicFileWriter, AFileTheUserMayNotWriteIsRefusedWithTheReason)
{
    struct Case
    {
        const char* name;
        const char* path;        // what the write is given
        const char* file;        // the file it reaches
        int fileMode, folderMode;
        const char* refusal;     // nullptr: written; "%f" stands for the file, "%d" for its folder
    };
    const Case cases[] = {
        { "a show marked read-only", "shows/show.dmx", "shows/show.dmx", 0444, 0755, "Unable to write %f: Permission denied" },
        { "an auto-saved copy marked read-only", "backup/0123456789abcdef0123456789abcdef.dmx",
          "backup/0123456789abcdef0123456789abcdef.dmx", 0444, 0755, "Unable to write %f: Permission denied" },
        { "a link to a show marked read-only", "shows/link.dmx", "shows/show.dmx", 0444, 0755, "Unable to write %f: Permission denied" },
        { "a show in a read-only folder", "shows/show.dmx", "shows/show.dmx", 0644, 0555, "Unable to write in %d: Permission denied" },
        { "a show the user may write", "shows/show.dmx", "shows/show.dmx", 0644, 0755, nullptr },
        { "a show only its group may write", "shows/show.dmx", "shows/show.dmx", 0464, 0755, "Unable to write %f: Permission denied" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto folder = AsOtherUser::makeFolder ("writer-permissions");
        const auto file = folder.getChildFile (c.file);
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithText ("old show"));
        if (juce::String (c.path) != c.file)
        {
            ASSERT_EQ (0, ::symlink (file.getFileName().toRawUTF8(), folder.getChildFile (c.path).getFullPathName().toRawUTF8()));
        }

        const auto outcome = AsOtherUser::run (folder, [&]
        {
            ::chmod (file.getFullPathName().toRawUTF8(), (mode_t) c.fileMode);
            ::chmod (file.getParentDirectory().getFullPathName().toRawUTF8(), (mode_t) c.folderMode);
            const auto result = CAtomicFileWriter::write (folder.getChildFile (c.path), "new show");
            auto expected = juce::String (c.refusal).replace ("%f", file.getFullPathName())
                                                    .replace ("%d", file.getParentDirectory().getFullPathName());
            struct stat status {};
            ::stat (file.getFullPathName().toRawUTF8(), &status);
            ::chmod (file.getParentDirectory().getFullPathName().toRawUTF8(), 0755);
            return holds (c.refusal == nullptr ? result.wasOk() : result.getErrorMessage() == expected, result.getErrorMessage())
                   & holds (file.loadFileAsString() == (c.refusal == nullptr ? "new show" : "old show"), "the file's text")
                   & holds ((int) (status.st_mode & 07777) == c.fileMode, "the file's mode")
                   & holds (temporariesIn (file.getParentDirectory()).isEmpty(), "no temporary left");
        });
        if (! outcome.ran)
        {
            folder.deleteRecursively();
            GTEST_SKIP() << outcome.whyNotRun;
        }
        EXPECT_TRUE (outcome.held);
        folder.deleteRecursively();
    }
}

// Root writes a file marked read-only, as the system lets root; the file keeps its mode.
TEST (AtomicFileWriter, RootWritesAFileMarkedReadOnlyAsTheSystemLetsIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "runs as root only; this user is no root";
    const auto folder = TestHelpers::makeTemporaryFolder ("writer-root");
    const auto file = folder.getChildFile ("show.dmx");
    ASSERT_TRUE (file.replaceWithText ("old show"));
    ASSERT_EQ (0, ::chmod (file.getFullPathName().toRawUTF8(), 0444));
    const auto result = CAtomicFileWriter::write (file, "new show");
    EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
    EXPECT_EQ (juce::String ("new show"), file.loadFileAsString());
    struct stat status {};
    ASSERT_EQ (0, ::stat (file.getFullPathName().toRawUTF8(), &status));
    EXPECT_EQ (0444, (int) (status.st_mode & 07777));
    folder.deleteRecursively();
}

namespace
{
// From now on the system call fails with the error for the calling thread and the threads it starts, as a
// failing disk or a full descriptor table would make it fail; with an argument given, only when that
// argument (its low 32 bits) has that value. False where the kernel takes no such filter.
bool failSystemCall (int number, int error, int argumentIndex = -1, juce::uint32 argumentValue = 0)
{
#if defined(__x86_64__)
    std::vector<sock_filter> filter = {
        BPF_STMT (BPF_LD | BPF_W | BPF_ABS, offsetof (seccomp_data, arch)),
        BPF_JUMP (BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT (BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT (BPF_LD | BPF_W | BPF_ABS, offsetof (seccomp_data, nr)),
        BPF_JUMP (BPF_JMP | BPF_JEQ | BPF_K, (juce::uint32) number, 0, (juce::uint8) (argumentIndex < 0 ? 1 : 3)),
    };
    if (argumentIndex >= 0)
    {
        filter.push_back (BPF_STMT (BPF_LD | BPF_W | BPF_ABS, (juce::uint32) (offsetof (seccomp_data, args) + 8 * (size_t) argumentIndex)));
        filter.push_back (BPF_JUMP (BPF_JMP | BPF_JEQ | BPF_K, argumentValue, 0, 1));
    }
    filter.push_back (BPF_STMT (BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ((juce::uint32) error & SECCOMP_RET_DATA)));
    filter.push_back (BPF_STMT (BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    sock_fprog program { (unsigned short) filter.size(), filter.data() };
    return ::prctl (PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::syscall (SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program) == 0;
#else
    juce::ignoreUnused (number, error, argumentIndex, argumentValue);
    return false;
#endif
}

// The lowest descriptor number free now: the next one opened takes it.
int nextDescriptor()
{
    const int probe = ::dup (0);
    ::close (probe);
    return probe;
}

int openDescriptors()
{
    return juce::File ("/proc/self/fd").getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*");
}
} // namespace

// Wherever a write fails after it began (the second descriptor that keeps the temporary's lock, the text's
// own writer running out of memory or throwing, the disk, the temporary's sync, the rename, the folder's sync), the
// failure is reported with the file and the reason, no temporary and no descriptor is left, and the old
// text stays unless the rename was made. Each case runs in a child process whose system calls fail as the
// case says.
TEST (AtomicFileWriter, EachFailureIsReportedAndLeavesNothingBehind)
{
    struct Case
    {
        const char* name;
        std::function<bool()> failSystem;
        std::function<void (juce::OutputStream&)> writeText;
        const char* reason;
        const char* textAfter;
    };
    const auto writesNewShow = [] (juce::OutputStream& out) { out << "new show"; };
    const Case cases[] = {
        { "no second descriptor for the lock", [] { return failSystemCall (SYS_fcntl, EMFILE, 1, F_DUPFD_CLOEXEC); }, writesNewShow,
          "Too many open files", "old show" },
        // A file-size limit smaller than the text, as a full disk refuses the rest of it.
        { "the text does not fit", []
          {
              signal (SIGXFSZ, SIG_IGN);
              rlimit limit { 4096, 4096 };
              return setrlimit (RLIMIT_FSIZE, &limit) == 0;
          },
          [] (juce::OutputStream& out) { out << juce::String::repeatedString ("x", 100000); }, "File too large", "old show" },
        { "the text's writer runs out of memory", [] { return true; },
          [] (juce::OutputStream& out) { out << "half a show"; throw std::bad_alloc(); }, "Cannot allocate memory", "old show" },
        { "the text's writer throws", [] { return true; },
          [] (juce::OutputStream& out) { out << "half a show"; throw 42; }, "the text could not be made", "old show" },
        { "the temporary's sync fails", [] { return failSystemCall (SYS_fsync, EIO); }, writesNewShow, "Input/output error", "old show" },
        { "the rename fails", [] { return failSystemCall (SYS_rename, EIO) && failSystemCall (SYS_renameat, EIO) && failSystemCall (SYS_renameat2, EIO); },
          writesNewShow, "Input/output error", "old show" },
        // The folder is the first descriptor the write opens.
        { "the folder's sync fails", [] { return failSystemCall (SYS_fsync, EIO, 0, (juce::uint32) nextDescriptor()); }, writesNewShow,
          "Input/output error", "new show" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto folder = TestHelpers::makeTemporaryFolder ("writer-failures");
        const auto target = folder.getChildFile ("show.dmx");
        ASSERT_TRUE (target.replaceWithText ("old show"));

        const pid_t child = fork();
        ASSERT_GE (child, 0);
        if (child == 0)
        {
            const int before = openDescriptors();
            if (! c.failSystem())
                _exit (77);
            try
            {
                const auto result = CAtomicFileWriter::write (target, c.writeText);
                const bool asExpected = holds (result.getErrorMessage() == "Unable to write " + target.getFullPathName() + ": " + c.reason,
                                               result.getErrorMessage())
                                        & holds (target.loadFileAsString() == c.textAfter, "the file's text")
                                        & holds (temporariesIn (folder).isEmpty(), "no temporary left")
                                        & holds (openDescriptors() == before, "no descriptor left open");
                _exit (asExpected ? 0 : 1);
            }
            catch (...)
            {
                holds (false, "the write let an exception through");
                _exit (1);
            }
        }
        int status = 0;
        waitpid (child, &status, 0);
        if (WIFEXITED (status) && WEXITSTATUS (status) == 77)
            GTEST_SKIP() << "system calls cannot be made to fail here (no seccomp filter)";
        EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0) << "status " << status;
        folder.deleteRecursively();
    }
}

namespace
{
// Owners of a file in the rows below: root, uid and gid 65534 (the user the checks run as under root), or the
// user that writes the file.
constexpr int rootId = 0, nobodyId = 65534, writersOwn = -1;

struct Ownership
{
    int uid, gid;
    mode_t mode;
};

// Runs the check in a forked child as the test's own user, so that it may change the umask and what the
// system refuses; true when it held.
bool heldInChild (const std::function<bool()>& check)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit (check() ? 0 : 1);
    int status = 0;
    ::waitpid (child, &status, 0);
    return child > 0 && WIFEXITED (status) && WEXITSTATUS (status) == 0;
}
} // namespace

// A save replaces the file's content, not who may use it: the new file gets the old one's owner, group and
// mode (never a set-user-ID or set-group-ID bit), and a file made new the mode open gives it under the umask.
// Root keeps any owner, and a save that cannot keep it fails; a user, whom the system lets give a file only
// to a group they belong to, keeps what they may, the text is saved, and the writer says what changed.
TEST (AtomicFileWriter, ASaveKeepsWhoMayUseTheFile)
{
    // user: uid 65534 when the test runs as root, else the test's own user.
    enum Writer { root, user };
    const Ownership newFile { writersOwn, writersOwn, 0 };
    const auto failFchown = [] { return failSystemCall (SYS_fchown, EPERM); };
    const auto failFchmod = [] { return failSystemCall (SYS_fchmod, EPERM); };
    struct Case
    {
        const char* name;
        Writer writer;
        Ownership before;       // mode 0: no file before the save
        mode_t umask;
        std::function<bool()> failSystem;
        Ownership after;
        bool ownerNotKept, groupNotKept;
        const char* refusal;    // nullptr: saved
    };
    const Case cases[] = {
        { "root saves another user's show", root, { nobodyId, nobodyId, 0664 }, 022, {}, { nobodyId, nobodyId, 0664 }, false, false, nullptr },
        { "root saves another user's private show", root, { nobodyId, nobodyId, 0600 }, 077, {}, { nobodyId, nobodyId, 0600 }, false, false, nullptr },
        { "root saves a show with set-ID bits", root, { nobodyId, nobodyId, 06775 }, 022, {}, { nobodyId, nobodyId, 0775 }, false, false, nullptr },
        { "root cannot keep the owner", root, { nobodyId, nobodyId, 0664 }, 022, failFchown, { nobodyId, nobodyId, 0664 }, false, false,
          "Unable to keep the owner and group of " },
        { "a user saves their own show with set-ID bits", user, { writersOwn, writersOwn, 06775 }, 022, {},
          { writersOwn, writersOwn, 0775 }, false, false, nullptr },
        { "a user saves a show their group shares", user, { rootId, nobodyId, 0664 }, 022, {}, { writersOwn, nobodyId, 0664 }, true, false, nullptr },
        { "a user saves a show of another owner and group", user, { rootId, rootId, 0666 }, 022, {}, { writersOwn, writersOwn, 0666 }, true, true, nullptr },
        { "a user saves their own show of another group", user, { writersOwn, rootId, 0664 }, 022, {}, { writersOwn, writersOwn, 0664 }, false, true, nullptr },
        { "a new file under umask 022", user, newFile, 022, {}, { writersOwn, writersOwn, 0644 }, false, false, nullptr },
        { "a new file under umask 077", user, newFile, 077, {}, { writersOwn, writersOwn, 0600 }, false, false, nullptr },
        { "a new file under umask 002", user, newFile, 002, {}, { writersOwn, writersOwn, 0664 }, false, false, nullptr },
        { "the mode cannot be given", user, { writersOwn, writersOwn, 0640 }, 022, failFchmod, { writersOwn, writersOwn, 0640 }, false, false,
          "Operation not permitted" },
        { "a new file's mode cannot be given", user, newFile, 022, failFchmod, newFile, false, false, "Operation not permitted" },
    };
    const bool asRoot = ::geteuid() == 0;
    juce::StringArray needRoot;
    std::string notRun;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const bool givenAway = c.before.uid != writersOwn || c.before.gid != writersOwn;
        if (! asRoot && (c.writer == root || givenAway))
        {
            needRoot.add (c.name);
            continue;
        }
        const auto folder = AsOtherUser::makeFolder ("writer-ownership");
        const auto file = folder.getChildFile ("show.dmx");
        const auto path = file.getFullPathName();
        const bool exists = c.before.mode != 0;
        if (exists)
        {
            ASSERT_TRUE (file.replaceWithText ("old show"));
        }
        // After the folder is handed to the writer: a change of owner takes the set-ID bits away.
        const auto prepare = [&]
        {
            if (! exists)
                return;
            if (givenAway)
            {
                ASSERT_EQ (0, ::chown (path.toRawUTF8(), c.before.uid == writersOwn ? (uid_t) -1 : (uid_t) c.before.uid,
                                       c.before.gid == writersOwn ? (gid_t) -1 : (gid_t) c.before.gid));
            }
            ASSERT_EQ (0, ::chmod (path.toRawUTF8(), c.before.mode));
        };
        const auto check = [&] () -> bool
        {
            ::umask (c.umask);
            if (c.failSystem && ! c.failSystem())
                return holds (false, "system calls cannot be made to fail here (no seccomp filter)");
            CReplacedFile replaced;
            const auto result = CAtomicFileWriter::write (file, [] (juce::OutputStream& out) { out << "new show"; }, &replaced);
            struct stat status {};
            ::stat (path.toRawUTF8(), &status);
            const auto ownId = [] (int id, unsigned writers) { return id == writersOwn ? writers : (unsigned) id; };
            const auto note = replaced.getNotKept();
            const bool saved = c.refusal == nullptr;
            return holds (saved ? result.wasOk() : result.getErrorMessage().contains (c.refusal), result.getErrorMessage())
                   & holds (! exists && ! saved ? ! file.exists() : file.loadFileAsString() == (saved ? "new show" : "old show"), "the file's text")
                   & holds (! file.exists() || status.st_uid == ownId (c.after.uid, ::geteuid()), "the owner: " + juce::String (status.st_uid))
                   & holds (! file.exists() || status.st_gid == ownId (c.after.gid, ::getegid()), "the group: " + juce::String (status.st_gid))
                   & holds (! file.exists() || (status.st_mode & 07777) == c.after.mode,
                            "the mode: " + juce::String::formatted ("%04o", (unsigned) (status.st_mode & 07777)))
                   & holds (note.contains ("its owner is now") == c.ownerNotKept && note.contains ("its group is now") == c.groupNotKept
                            && (note.isEmpty() || note.contains (path)), "what was not kept: " + note)
                   & holds (temporariesIn (folder).isEmpty(), "no temporary left");
        };
        if (c.writer == root)
        {
            prepare();
            EXPECT_TRUE (heldInChild (check));
        }
        else
        {
            const auto outcome = AsOtherUser::run (folder, check, prepare);
            if (! outcome.ran)
                notRun = outcome.whyNotRun;
            else
                EXPECT_TRUE (outcome.held);
        }
        folder.deleteRecursively();
    }
    if (! needRoot.isEmpty() || ! notRun.empty())
        GTEST_SKIP() << (needRoot.isEmpty() ? juce::String() : "Rows that need root, skipped: " + needRoot.joinIntoString ("; ") + "\n")
                     << notRun;
}
