// A save replaces the show's content, not who may use it: root's console saving another user's show (root
// may, and the system lets root keep any owner) leaves the file that user's, with its group and mode, so
// that the user's own console can save it again. Runs as root only.
#include "DemoConsoleTest.h"
#include "PollUntil.h"

#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr uid_t nobody = 65534;

class SaveKeepsOwner : public DemoConsoleTest
{
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "runs as root only: only root may give the show to another user beforehand";
        DemoConsoleTest::SetUp();
    }

    void prepareShow() override
    {
        ASSERT_EQ (0, ::chown (show.getFullPathName().toRawUTF8(), nobody, nobody));
        ASSERT_EQ (0, ::chmod (show.getFullPathName().toRawUTF8(), 0664));
    }
};

struct stat statusOf (const juce::File& file)
{
    struct stat status {};
    ::stat (file.getFullPathName().toRawUTF8(), &status);
    return status;
}
} // namespace

TEST_F (SaveKeepsOwner, RootsSaveOfAnotherUsersShowKeepsItsOwnerGroupAndMode)
{
    const auto opened = statusOf (show).st_ino;
    ASSERT_TRUE (x.pressKeys (window, "ctrl+s"));
    ASSERT_TRUE (pollUntil ([&] { return statusOf (show).st_ino != opened; })) << "Ctrl+S did not save the show";
    const auto saved = statusOf (show);
    EXPECT_EQ (nobody, saved.st_uid);
    EXPECT_EQ ((gid_t) nobody, saved.st_gid);
    EXPECT_EQ (0664u, saved.st_mode & 07777);
}
