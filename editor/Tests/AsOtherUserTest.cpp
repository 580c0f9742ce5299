// The checks that run as another user skip where that user cannot reach the test's folder, and say which
// folder on the way is closed to them, on a line tools/test.sh shows after the run.
#include "AsOtherUser.h"
#include "SystemTemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

TEST (AsOtherUser, ASkipNamesTheFolderOnTheWayThatIsClosedToOtherUsers)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "runs as root only: another user's checks run as this user here, who reaches every folder of its own";
    // In /tmp, not in the test's scratch folder: that lies in the build folder, which may itself lie in a folder
    // closed to others (a clone under /root), and the skip would then name that folder instead of this one.
    const SystemTemporaryFolder scratch ("tavlo-as-other-user");
    ASSERT_TRUE (scratch.isValid());
    const auto top = scratch.getFile();
    // Open to others as the test's scratch folder is; the folder inside is closed, as /root is.
    ASSERT_EQ (0, ::chmod (top.getFullPathName().toRawUTF8(), 0711));
    const auto closed = top.getChildFile ("closed");
    const auto folder = closed.getChildFile ("tests");
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_EQ (0, ::chmod (closed.getFullPathName().toRawUTF8(), 0700));

    // The hand-over gives that user the test's folder, not the folders above it.
    const auto outcome = AsOtherUser::run (folder, [] { return true; });
    EXPECT_FALSE (outcome.ran);
    EXPECT_EQ ("Skipped the checks as another user (uid 65534): user 65534 cannot pass " + closed.getFullPathName().toStdString()
                   + " (mode 0700), a folder above the tests' own that is closed to other users: build and run the tests in a "
                     "folder every user can pass",
               outcome.whyNotRun);

    ASSERT_EQ (0, ::chmod (closed.getFullPathName().toRawUTF8(), 0711));
    const auto reached = AsOtherUser::run (folder, [] { return ::geteuid() == AsOtherUser::nobody; });
    EXPECT_TRUE (reached.ran) << reached.whyNotRun;
    EXPECT_TRUE (reached.held);
}
