#include "CTerminationSignal.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

namespace
{
// The handlers are the process's own: each test puts back what it found, so that a later SIGTERM or SIGINT
// ends the test program as usual.
class TerminationSignal : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sigaction (SIGTERM, nullptr, &savedTerm);
        sigaction (SIGINT, nullptr, &savedInt);
    }

    void TearDown() override
    {
        sigaction (SIGTERM, &savedTerm, nullptr);
        sigaction (SIGINT, &savedInt, nullptr);
    }

    struct sigaction savedTerm = {};
    struct sigaction savedInt = {};
};

TEST_F (TerminationSignal, RequestsReachTheMessageThreadAlsoWhenTheyCameBeforeStart)
{
    int requests = 0;
    CTerminationSignal signal;

    // During start-up, before anything watches: the request waits.
    ASSERT_EQ (0, raise (SIGTERM));
    signal.start ([&requests] { ++requests; });
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&requests] { return requests >= 1; }))
        << "a stop request made before start was lost";

    for (const int number : { SIGINT, SIGTERM })
    {
        const int before = requests;
        ASSERT_EQ (0, raise (number));
        ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&requests, before] { return requests > before; }))
            << "signal " << number << " did not reach the message thread";
    }
}

// Once the console lets go of the signals (a quit under way, or the handler gone in the teardown), a stop
// request ends the process as the action found before does, the default one as a console starts with: a
// quit stuck on a stalled disk can still be ended. The child ends with 0 only when the signal was swallowed.
[[noreturn]] void raiseAfterLettingGo (int number, bool byRelease)
{
    // A test program started in the background finds SIGINT ignored.
    std::signal (number, SIG_DFL);
    {
        CTerminationSignal signal;
        signal.start ([] {});
        if (byRelease)
        {
            signal.release();
            raise (number);
            std::_Exit (0);
        }
    }
    raise (number);
    std::_Exit (0);
}

TEST_F (TerminationSignal, ARequestAfterTheHandlerIsLetGoEndsTheProcess)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    for (const int number : { SIGTERM, SIGINT })
        for (const bool byRelease : { true, false })
            EXPECT_EXIT (raiseAfterLettingGo (number, byRelease), ::testing::KilledBySignal (number), "")
                << "signal " << number << (byRelease ? " after release" : " after the handler went") << " was swallowed";
}
} // namespace
