#pragma once

#include "TestDeadline.h"
#include "TestHelpers.h"

#include <juce_core/juce_core.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <grp.h>
#include <stdlib.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs a check in a child process as the console runs for an operator: without root's rights. Permission
// bits bind no root, so as root the child first becomes "nobody" (uid and gid 65534), and the test's folder
// with everything in it is handed to that user, as an operator's own files are theirs.
namespace AsOtherUser
{
constexpr uid_t nobody = 65534;

struct Outcome
{
    bool ran = false;        // false: the check could not be run as a user without root's rights
    bool held = false;       // the check returned true
    std::string whyNotRun;
};

inline void handOver (const juce::File& folder)
{
    if (::geteuid() != 0)
        return;
    ::lchown (folder.getFullPathName().toRawUTF8(), nobody, nobody);
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories,
                                                            juce::File::FollowSymlinks::no))
        ::lchown (entry.getFile().getFullPathName().toRawUTF8(), nobody, nobody);
}

// The first folder on the way to this one that the user may not pass (no search right for others, as /root
// has at 0700), with its mode; empty when there is none.
inline std::string closedFolderAbove (const juce::File& folder, uid_t user, gid_t group)
{
    std::string path;
    for (const auto& part : juce::StringArray::fromTokens (folder.getFullPathName(), "/", ""))
    {
        if (part.isEmpty())
            continue;
        path += "/" + part.toStdString();
        struct stat status {};
        if (::stat (path.c_str(), &status) == 0 && S_ISDIR (status.st_mode) && (status.st_mode & S_IXOTH) == 0
            && status.st_uid != user && status.st_gid != group)
        {
            char mode[8];
            std::snprintf (mode, sizeof (mode), "%04o", (unsigned) (status.st_mode & 07777));
            return path + " (mode " + mode + ")";
        }
    }
    return {};
}

// A fresh folder for a check as another user: in the tests' own folder where that user can pass every folder
// above it, else straight in /tmp, which every user can pass (a build under /root, which is 0700). The test
// removes it as it removes its other folders.
inline juce::File makeFolder (const juce::String& prefix)
{
    auto folder = TestHelpers::makeTemporaryFolder (prefix);
    const bool asRoot = ::geteuid() == 0;
    if (closedFolderAbove (folder, asRoot ? nobody : ::geteuid(), asRoot ? (gid_t) nobody : ::getegid()).empty())
        return folder;
    auto pattern = "/tmp/tavlo-" + prefix.toStdString() + "-XXXXXX";
    if (::mkdtemp (pattern.data()) == nullptr)
        return folder;
    folder.deleteRecursively();
    return juce::File (pattern);
}

// The check runs in a forked child: it may change what it likes (permissions, singletons, HOME) without
// touching the test process. The folder and the files in it are made first, then handed over; afterHandOver
// then runs in the test process (as root, it may give a file back to another user).
inline Outcome run (const juce::File& folder, const std::function<bool()>& check, const std::function<void()>& afterHandOver = {})
{
    constexpr int cannotBecomeNobody = 77, cannotReachTheFolder = 78;
    handOver (folder);
    if (afterHandOver)
        afterHandOver();
    const pid_t child = ::fork();
    if (child < 0)
        return { false, false, "fork failed" };
    if (child == 0)
    {
        if (::geteuid() == 0
            && (::setgroups (0, nullptr) != 0 || ::setresgid (nobody, nobody, nobody) != 0 || ::setresuid (nobody, nobody, nobody) != 0))
            ::_exit (cannotBecomeNobody);
        if (::access (folder.getFullPathName().toRawUTF8(), W_OK | X_OK) != 0)
            ::_exit (cannotReachTheFolder);
        ::_exit (check() ? 0 : 1);
    }
    int status = 0;
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) TestDeadline::hangMs;
    while (::waitpid (child, &status, WNOHANG) == 0)
    {
        if (juce::Time::getMillisecondCounter() > end)
        {
            ::kill (child, SIGKILL);
            ::waitpid (child, &status, 0);
            return { true, false, {} };
        }
        juce::Thread::sleep (5);
    }
    // Said on a line of its own that starts as tools/test.sh looks for it: CTest shows nothing of a skip.
    const std::string skipped = "Skipped the checks as another user (uid 65534): ";
    if (WIFEXITED (status) && WEXITSTATUS (status) == cannotBecomeNobody)
        return { false, false, skipped + "this process could not give up root's rights (setresuid to 65534 refused here)" };
    if (WIFEXITED (status) && WEXITSTATUS (status) == cannotReachTheFolder)
    {
        const bool asRoot = ::geteuid() == 0;
        const auto user = std::to_string (asRoot ? nobody : ::geteuid());
        const auto closed = closedFolderAbove (folder, asRoot ? nobody : ::geteuid(), asRoot ? (gid_t) nobody : ::getegid());
        // The same words for every test that skips for that folder, so that the reason is shown once.
        if (! closed.empty())
            return { false, false, skipped + "user " + user + " cannot pass " + closed + ", a folder above the tests' own "
                                       "that is closed to other users: build and run the tests in a folder every user can pass" };
        return { false, false, skipped + "user " + user + " cannot reach the test's folder " + folder.getFullPathName().toStdString()
                                   + " (set TMPDIR to a folder every user can reach)" };
    }
    return { true, WIFEXITED (status) && WEXITSTATUS (status) == 0, {} };
}
} // namespace AsOtherUser
