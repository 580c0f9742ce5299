#pragma once

#include "TestDeadline.h"

#include <juce_core/juce_core.h>

#include <csignal>
#include <functional>
#include <grp.h>
#include <string>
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

// The check runs in a forked child: it may change what it likes (permissions, singletons, HOME) without
// touching the test process. The folder and the files in it are made first, then handed over.
inline Outcome run (const juce::File& folder, const std::function<bool()>& check)
{
    constexpr int cannotBecomeNobody = 77, cannotReachTheFolder = 78;
    handOver (folder);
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
    if (WIFEXITED (status) && WEXITSTATUS (status) == cannotBecomeNobody)
        return { false, false, "the check could not give up root's rights (setresuid to 65534 refused here)" };
    if (WIFEXITED (status) && WEXITSTATUS (status) == cannotReachTheFolder)
        return { false, false, "user " + std::to_string (::geteuid() == 0 ? nobody : ::geteuid())
                                   + " cannot reach " + folder.getFullPathName().toStdString()
                                   + " (set TMPDIR to a folder every user can reach)" };
    return { true, WIFEXITED (status) && WEXITSTATUS (status) == 0, {} };
}
} // namespace AsOtherUser
