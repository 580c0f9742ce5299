// One console at a time writes a show's auto-saved copy under a name: the next that has the show open gets
// the first numbered name nobody holds, a name let go of is free again and leaves no lock file, a lock file
// left by a console that ended is taken over, and where no lock can be had the own name is kept, as before.
#include "CCopyNameLock.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

namespace
{
class CopyNameLock : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = TestHelpers::makeTemporaryFolder ("copy-names");
        ASSERT_TRUE (folder.isDirectory());
        own = folder.getChildFile ("0123456789abcdef0123456789abcdef.dmx");
    }
    void TearDown() override { folder.deleteRecursively(); }

    juce::File numbered (int number) const { return CCopyNameLock::numbered (own, number); }
    // Everything in the folder, lock files included.
    int entries() const { return folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"); }

    juce::File folder, own;
};
} // namespace

TEST_F (CopyNameLock, EachHolderOfAShowGetsANameOfItsOwn)
{
    auto first = std::make_unique<CCopyNameLock>();
    CCopyNameLock second, third;
    EXPECT_EQ (own, first->hold (own));
    EXPECT_FALSE (first->holdsANumberedName());
    EXPECT_EQ (own, first->hold (own)) << "asked again, the name held";
    EXPECT_EQ (folder.getChildFile ("0123456789abcdef0123456789abcdef-2.dmx"), second.hold (own));
    EXPECT_TRUE (second.holdsANumberedName());
    EXPECT_EQ (numbered (3), third.hold (own));

    // The first lets go (its console ends): the own name is free for the next, the numbered ones stay held.
    first = nullptr;
    CCopyNameLock next;
    EXPECT_EQ (own, next.hold (own));

    // A holder that opens another show lets go of this one's name.
    const auto other = folder.getChildFile ("fedcba9876543210fedcba9876543210.dmx");
    EXPECT_EQ (other, second.hold (other));
    CCopyNameLock afterThat;
    EXPECT_EQ (numbered (2), afterThat.hold (own));
}

TEST_F (CopyNameLock, ANameLetGoOfLeavesNothingAndALeftLockFileIsTakenOver)
{
    {
        CCopyNameLock a, b;
        a.hold (own);
        b.hold (own);
        EXPECT_EQ (2, entries()) << "a lock file for each name held";
    }
    EXPECT_EQ (0, entries());

    // As a console that was killed leaves it.
    const auto left = folder.getChildFile ("." + own.getFileName() + ".lock");
    ASSERT_TRUE (left.create().wasOk());
    CCopyNameLock lock;
    EXPECT_EQ (own, lock.hold (own));
    lock.release();
    EXPECT_FALSE (left.exists());
}

TEST_F (CopyNameLock, WhereNoLockCanBeHadTheOwnNameIsKept)
{
    const auto nowhere = folder.getChildFile ("missing").getChildFile (own.getFileName());
    CCopyNameLock a, b;
    EXPECT_EQ (nowhere, a.hold (nowhere));
    EXPECT_EQ (nowhere, b.hold (nowhere));
    EXPECT_EQ (CCopyNameLock::Taken::noLock, CCopyNameLock().take (nowhere));
}

TEST (CopyNames, OnlyTheNumberedNamesOfAShowLeadBackToItsOwnName)
{
    const juce::File folder ("/backup");
    struct Case
    {
        const char* name;
        const char* own;
    };
    const Case cases[] = {
        { "a.dmx", "a.dmx" },       { "a-2.dmx", "a.dmx" },     { "a-99.dmx", "a.dmx" },   { "a-100.dmx", "a-100.dmx" },
        { "a-1.dmx", "a-1.dmx" },   { "a-02.dmx", "a-02.dmx" }, { "a-.dmx", "a-.dmx" },    { "-2.dmx", "-2.dmx" },
        { "a-2b.dmx", "a-2b.dmx" }, { "a-b-3.dmx", "a-b.dmx" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (folder.getChildFile (c.own), CCopyNameLock::ownNameOf (folder.getChildFile (c.name))) << c.name;
    for (int number = 1; number <= CCopyNameLock::maxNames; ++number)
        EXPECT_EQ (folder.getChildFile ("a.dmx"), CCopyNameLock::ownNameOf (CCopyNameLock::numbered (folder.getChildFile ("a.dmx"), number)));
}
