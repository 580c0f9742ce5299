// A burst of refresh requests runs the refresh once, after the interval; a request after that runs it again.
#include "CCoalescedRefresh.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

TEST (CoalescedRefresh, ABurstRunsOnceAndALaterRequestRunsAgain)
{
    int runs = 0;
    CCoalescedRefresh refresh ([&] { ++runs; }, 5);
    EXPECT_FALSE (refresh.isPending());

    for (int i = 0; i < 100; ++i)
        refresh.request();
    EXPECT_EQ (0, runs);
    EXPECT_TRUE (refresh.isPending());
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return ! refresh.isPending(); }));
    EXPECT_EQ (1, runs);

    refresh.request();
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return runs == 2; }));
    EXPECT_FALSE (refresh.isPending());

    // A cancelled request does not run.
    refresh.request();
    refresh.cancel();
    TestHelpers::deliverPendingMessages();
    EXPECT_EQ (2, runs);
    EXPECT_FALSE (refresh.isPending());
}
