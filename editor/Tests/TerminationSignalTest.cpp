#include "CTerminationSignal.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <csignal>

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
} // namespace
