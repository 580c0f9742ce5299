// The console's standard streams as a launcher or a shell may hand them over: closed ones are opened onto
// /dev/null before anything else takes their numbers, open ones are left as they are, and a pipe whose
// reader has gone makes a write fail instead of ending the process.
#include "CStandardStreams.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// What a child found wrong, as its exit status: 0 when all is as it should be.
enum Fault
{
    none = 0,
    wrongCount = 10,
    stillClosed = 20,
    notDevNull = 30,
    wrongAccess = 40,
    openOneChanged = 50,
    setUpFailed = 60
};

bool sameFile (const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// In a child of its own (the test program's streams stay as they are): closes the descriptors given, then
// repairs and checks each of 0, 1 and 2. Async-signal-safe calls only, as the child of a program with threads.
[[noreturn]] void repairInAChild (const bool closed[3])
{
    for (int fd = 0; fd < 3; ++fd)
        if (closed[fd])
            ::close (fd);
    // Not yet repaired: the streams left open are what the repair must leave alone.
    struct stat before[3] = {};
    for (int fd = 0; fd < 3; ++fd)
        if (! closed[fd] && ::fstat (fd, &before[fd]) != 0)
            ::_exit (setUpFailed);

    int expected = 0;
    for (int fd = 0; fd < 3; ++fd)
        expected += closed[fd] ? 1 : 0;
    const int opened = CStandardStreams::reopenClosed();

    struct stat devNull = {};
    if (::stat ("/dev/null", &devNull) != 0)
        ::_exit (setUpFailed);
    for (int fd = 0; fd < 3; ++fd)
    {
        struct stat now = {};
        if (::fstat (fd, &now) != 0)
            ::_exit (stillClosed + fd);
        if (closed[fd])
        {
            if (! S_ISCHR (now.st_mode) || now.st_rdev != devNull.st_rdev)
                ::_exit (notDevNull + fd);
            const int access = ::fcntl (fd, F_GETFL) & O_ACCMODE;
            if (access != (fd == 0 ? O_RDONLY : O_WRONLY))
                ::_exit (wrongAccess + fd);
        }
        else if (! sameFile (now, before[fd]))
        {
            ::_exit (openOneChanged + fd);
        }
    }
    ::_exit (opened == expected ? none : wrongCount);
}

const char* describe (int status)
{
    if (! WIFEXITED (status))
        return "the child did not end by itself";
    const int code = WEXITSTATUS (status);
    switch (code / 10 * 10)
    {
        case none:           return "";
        case wrongCount:     return "the count of descriptors opened is wrong";
        case stillClosed:    return "a descriptor is still closed";
        case notDevNull:     return "a closed descriptor was opened onto something other than /dev/null";
        case wrongAccess:    return "a descriptor opened for the wrong direction";
        case openOneChanged: return "a descriptor that was open was changed";
        default:             return "the child could not set up";
    }
}
} // namespace

TEST (StandardStreams, ClosedOnesAreOpenedOntoDevNullAndOpenOnesLeftAsTheyAre)
{
    struct Case
    {
        const char* name;
        bool closed[3];
    };
    const Case cases[] = {
        { "all open", { false, false, false } },
        { "input closed (<&-)", { true, false, false } },
        { "output closed (>&-)", { false, true, false } },
        { "error output closed (2>&-)", { false, false, true } },
        { "output and error output closed", { false, true, true } },
        { "input and error output closed", { true, false, true } },
        { "all three closed", { true, true, true } },
    };
    for (const auto& c : cases)
    {
        const pid_t child = ::fork();
        ASSERT_GE (child, 0);
        if (child == 0)
            repairInAChild (c.closed);
        int status = 0;
        ASSERT_EQ (child, ::waitpid (child, &status, 0));
        EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0)
            << c.name << ": " << describe (status) << " (status " << status << ")";
    }
}

// A write into a pipe whose reader has gone fails with EPIPE and the process goes on; a program the console
// starts gets SIGPIPE at its default again, which an ignored signal would not give it.
TEST (StandardStreams, APipeWhoseReaderHasGoneFailsAWriteAndEndsNothing)
{
    struct sigaction before = {};
    ASSERT_EQ (0, sigaction (SIGPIPE, nullptr, &before));
    CStandardStreams::takeBrokenPipes();

    int ends[2];
    ASSERT_EQ (0, ::pipe2 (ends, O_CLOEXEC));
    ::close (ends[0]);
    const char line[] = "TavloDMX: a line nobody reads\n";
    errno = 0;
    EXPECT_EQ (-1, ::write (ends[1], line, sizeof (line) - 1));
    EXPECT_EQ (EPIPE, errno);
    ::close (ends[1]);

    juce::ChildProcess started;
    ASSERT_TRUE (started.start (juce::StringArray { "grep", "^SigIgn:", "/proc/self/status" }));
    const auto ignored = started.readAllProcessOutput().fromFirstOccurrenceOf ("SigIgn:", false, false).trim();
    ASSERT_TRUE (ignored.containsOnly ("0123456789abcdefABCDEF") && ignored.isNotEmpty()) << ignored;
    EXPECT_EQ (0, ignored.getHexValue64() & (1ll << (SIGPIPE - 1))) << "a program started inherits SIGPIPE ignored";

    sigaction (SIGPIPE, &before, nullptr);
}
