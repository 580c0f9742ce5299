// One console at a time writes a show's auto-saved copy under a name: the next that has the show open gets
// the first numbered name nobody holds, a name let go of is free again, the folder holds one lock file
// whatever is held, and where no lock can be had the own name is kept, as before.
#include "CCopyNameHolder.h"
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

TEST_F (CopyNameLock, OneLockFileServesEveryNameAndIsLeftAsItIs)
{
    const auto lockFile = CCopyNameLock::lockFileIn (folder);
    {
        CCopyNameLock a, b, c;
        a.hold (own);
        b.hold (own);
        c.hold (folder.getChildFile ("fedcba9876543210fedcba9876543210.dmx"));
        EXPECT_EQ (1, entries()) << "one lock file for every name held";
        EXPECT_TRUE (lockFile.existsAsFile());
    }
    // Letting go writes nothing: the file stays, empty, and serves the next.
    EXPECT_EQ (1, entries());
    EXPECT_EQ (0, lockFile.getSize());
    CCopyNameLock lock;
    EXPECT_EQ (own, lock.hold (own));

    // A link at the lock file's name is not followed: no lock, the own name, as before locks.
    lock.release();
    ASSERT_TRUE (lockFile.deleteFile());
    const auto elsewhere = folder.getChildFile ("elsewhere");
    ASSERT_TRUE (elsewhere.createSymbolicLink (lockFile, true));
    CCopyNameLock a, b;
    EXPECT_EQ (own, a.hold (own));
    EXPECT_EQ (own, b.hold (own));
    EXPECT_FALSE (elsewhere.exists()) << "the link was followed";
}

TEST_F (CopyNameLock, WhereNoLockCanBeHadTheOwnNameIsKept)
{
    const auto nowhere = folder.getChildFile ("missing").getChildFile (own.getFileName());
    CCopyNameLock a, b;
    EXPECT_EQ (nowhere, a.hold (nowhere));
    EXPECT_EQ (nowhere, b.hold (nowhere));
    EXPECT_EQ (CCopyNameLock::Taken::noLock, CCopyNameLock().take (nowhere));
}

// The main component's holder takes names as the lock does, on whichever worker writes the copy or on a thread
// of its own, and answers the name held at once, for the show it was taken for only.
TEST_F (CopyNameLock, AHolderAnswersAsTheLock)
{
    auto first = std::make_unique<CCopyNameHolder>();
    CCopyNameHolder second;
    EXPECT_EQ (juce::File(), first->getHeld (own)) << "a name answered before it was taken";
    EXPECT_EQ (own, first->take (own));
    EXPECT_EQ (own, first->getHeld (own));
    EXPECT_FALSE (first->holdsANumberedName());
    EXPECT_EQ (numbered (2), second.take (own));
    EXPECT_EQ (numbered (2), second.getHeld (own));
    EXPECT_TRUE (second.holdsANumberedName());
    EXPECT_EQ (juce::File(), second.getHeld (folder.getChildFile ("fedcba9876543210fedcba9876543210.dmx")))
        << "the name of another show's copy";

    // Let go of at once, the holder gone or asked to.
    first = nullptr;
    EXPECT_EQ (own, CCopyNameLock().hold (own));
    CCopyNameHolder third;
    EXPECT_EQ (own, third.take (own));
    third.release();
    EXPECT_EQ (juce::File(), third.getHeld (own));
    EXPECT_EQ (own, CCopyNameLock().hold (own));

    // Reserved from an open on a thread of the holder's, answered on the message thread; let go of the same way.
    auto reserving = std::make_shared<CCopyNameHolder>();
    juce::File reserved;
    reserving->reserve (own, [&reserved] (const juce::File& held) { reserved = held; });
    EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return reserved != juce::File(); }));
    EXPECT_EQ (own, reserved);
    EXPECT_EQ (own, reserving->getHeld (own));
    CCopyNameHolder later;
    EXPECT_EQ (numbered (3), later.take (own)) << "the second holder still holds the name numbered 2";
    reserving->releaseSoon();
    EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return CCopyNameLock().hold (own) == own; }));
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
