#include "CBackgroundFileSync.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

// A sync that fails in the background is handed back by finish(): the same failure may not show again in
// the writer's own sync afterwards, and a save must never report success over it.
TEST (BackgroundFileSync, HandsBackTheFailureOfASyncItWasAskedFor)
{
    const auto folder = TestHelpers::makeTemporaryFolder ("background-sync");
    struct Case
    {
        const char* name;
        bool pipe;
        int expected;
    };
    // A pipe cannot be synced: fdatasync refuses it with EINVAL.
    for (const auto& c : { Case { "regular file", false, 0 }, Case { "pipe", true, EINVAL } })
    {
        int fds[2] = { -1, -1 };
        if (c.pipe)
            ASSERT_EQ (0, ::pipe (fds)) << c.name;
        else
            fds[1] = ::open (folder.getChildFile ("synced.txt").getFullPathName().toRawUTF8(),
                             O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE (fds[1], 0) << c.name;

        CBackgroundFileSync sync (fds[1]);
        ASSERT_EQ (4, ::write (fds[1], "text", 4)) << c.name;
        sync.written();
        EXPECT_EQ (c.expected, sync.finish()) << c.name;

        for (int fd : fds)
            if (fd >= 0)
                ::close (fd);
    }
    folder.deleteRecursively();
}
