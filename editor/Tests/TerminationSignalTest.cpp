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

// After a release and install the signals are taken again: the quit that let go of them did not go on.
TEST_F (TerminationSignal, SignalsLetGoAndTakenAgainReachTheMessageThreadAgain)
{
    int requests = 0;
    CTerminationSignal signal;
    signal.start ([&requests] { ++requests; });
    signal.release();
    signal.install();
    for (const int number : { SIGTERM, SIGINT })
    {
        const int before = requests;
        ASSERT_EQ (0, raise (number));
        ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&requests, before] { return requests > before; }))
            << "signal " << number << " was not taken again";
    }
}

// How a signal was set up before the console took it.
enum class Before { asTheConsoleStarts, defaultAction, ignored };

const char* describe (Before before)
{
    switch (before)
    {
        case Before::asTheConsoleStarts: return "as the console starts";
        case Before::defaultAction:      return "the default action";
        case Before::ignored:            return "ignored";
    }
    return "";
}

bool isHandlerFunction (int number)
{
    struct sigaction now = {};
    sigaction (number, nullptr, &now);
    return (now.sa_flags & SA_SIGINFO) != 0 || (now.sa_handler != SIG_DFL && now.sa_handler != SIG_IGN);
}

// Once the console lets go of the signals (a quit under way, or the handler gone in the teardown), a stop
// request ends the process: a quit stuck on a stalled disk can still be ended. The test program starts as
// the console does, with the message manager's own SIGINT handler in place (it only sets a flag for a
// message loop that may be stuck or gone): that one is not put back. A signal that was ignored stays
// ignored. The child ends with 0 only when the signal was swallowed.
[[noreturn]] void raiseAfterLettingGo (int number, Before before, bool byRelease)
{
    if (before == Before::defaultAction)
        std::signal (number, SIG_DFL);
    else if (before == Before::ignored)
        std::signal (number, SIG_IGN);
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

TEST_F (TerminationSignal, ARequestAfterTheHandlerIsLetGoEndsTheProcessUnlessTheSignalWasIgnored)
{
    // The state the console starts in: JUCE's keyboard-break handler holds SIGINT.
    ASSERT_TRUE (isHandlerFunction (SIGINT)) << "the test program does not start as the console does";
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    for (const int number : { SIGTERM, SIGINT })
        for (const auto before : { Before::asTheConsoleStarts, Before::defaultAction, Before::ignored })
            for (const bool byRelease : { true, false })
            {
                SCOPED_TRACE (testing::Message() << "signal " << number << ", before: " << describe (before)
                                                 << (byRelease ? ", after release" : ", after the handler went"));
                if (before == Before::ignored)
                    EXPECT_EXIT (raiseAfterLettingGo (number, before, byRelease), ::testing::ExitedWithCode (0), "");
                else
                    EXPECT_EXIT (raiseAfterLettingGo (number, before, byRelease), ::testing::KilledBySignal (number), "")
                        << "the request was swallowed";
            }
}
} // namespace
