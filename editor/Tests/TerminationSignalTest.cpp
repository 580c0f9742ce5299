#include "CTerminationSignal.h"
#include "TestDeadline.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <sys/resource.h>
#include <thread>

namespace
{
// The handlers are the process's own: each test puts back what it found, so that a later SIGTERM, SIGINT,
// SIGQUIT or SIGHUP ends the test program as usual.
class TerminationSignal : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sigaction (SIGTERM, nullptr, &savedTerm);
        sigaction (SIGINT, nullptr, &savedInt);
        sigaction (SIGQUIT, nullptr, &savedQuit);
        sigaction (SIGHUP, nullptr, &savedHup);
    }

    void TearDown() override
    {
        sigaction (SIGTERM, &savedTerm, nullptr);
        sigaction (SIGINT, &savedInt, nullptr);
        sigaction (SIGQUIT, &savedQuit, nullptr);
        sigaction (SIGHUP, &savedHup, nullptr);
    }

    struct sigaction savedTerm = {};
    struct sigaction savedInt = {};
    struct sigaction savedQuit = {};
    struct sigaction savedHup = {};
};

const char* nameOf (int number)
{
    return number == SIGTERM ? "SIGTERM" : number == SIGINT ? "SIGINT" : number == SIGQUIT ? "SIGQUIT" : "SIGHUP";
}

// Every request the handler passed on has reached the message thread once this returns: a message posted
// after the signals is delivered in the same pass of the loop as the pipe that the handler wrote into, or
// after it.
void deliverWhatTheSignalsSent()
{
    ASSERT_TRUE (TestHelpers::deliverPendingMessages());
}

TEST_F (TerminationSignal, RequestsReachTheMessageThreadAlsoWhenTheyCameBeforeStart)
{
    int requests = 0;
    CTerminationSignal signal;

    // During start-up, before anything watches: the request waits.
    ASSERT_EQ (0, raise (SIGTERM));
    signal.start ([&requests] { ++requests; });
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&requests] { return requests >= 1; }))
        << "a stop request made before start was lost";

    // SIGQUIT: Ctrl+\ in a terminal. SIGHUP: a closed terminal, a dropped session, the second half of a
    // logout's SIGTERM and SIGHUP.
    for (const int number : { SIGINT, SIGTERM, SIGQUIT, SIGHUP })
    {
        const int before = requests;
        ASSERT_EQ (0, raise (number));
        ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&requests, before] { return requests > before; }))
            << nameOf (number) << " did not reach the message thread";
    }
}

// While a request is being handled (its changes being written), further ones are absorbed: also those that
// came before the first took hold and still wait in the pipe. When what it began does not go on (the
// operator stopped waiting), requests reach the message thread again.
TEST_F (TerminationSignal, FurtherRequestsAreAbsorbedWhileOneIsHandledAndReachTheMessageThreadOnceTakenAgain)
{
    int requests = 0;
    CTerminationSignal signal;
    signal.start ([&requests] { ++requests; });

    ASSERT_EQ (0, raise (SIGTERM));
    signal.absorbFurtherRequests();
    for (const int number : { SIGTERM, SIGINT, SIGQUIT, SIGHUP })
        ASSERT_EQ (0, raise (number));
    deliverWhatTheSignalsSent();
    EXPECT_EQ (0, requests) << "a further request reached the message thread while one was handled";

    signal.takeRequestsAgain();
    for (const int number : { SIGTERM, SIGINT, SIGQUIT, SIGHUP })
    {
        const int before = requests;
        ASSERT_EQ (0, raise (number));
        ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&requests, before] { return requests > before; }))
            << nameOf (number) << " did not reach the message thread once requests were taken again";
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
    for (const int number : { SIGTERM, SIGINT, SIGQUIT, SIGHUP })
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

// Once the console lets go of the signals (released, or the handler gone in the teardown), a stop request
// ends the process: what is left of a quit can still be ended. The test program starts as
// the console does, with the message manager's own SIGINT handler in place (it only sets a flag for a
// message loop that may be stuck or gone): that one is not put back. A signal that was ignored stays
// ignored. The child ends with 0 only when the signal was swallowed.
[[noreturn]] void raiseAfterLettingGo (int number, Before before, bool byRelease)
{
    // SIGQUIT's default action dumps a core: none is left in the test's folder.
    const rlimit noCore { 0, 0 };
    setrlimit (RLIMIT_CORE, &noCore);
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
    for (const int number : { SIGTERM, SIGINT, SIGQUIT, SIGHUP })
        for (const auto before : { Before::asTheConsoleStarts, Before::defaultAction, Before::ignored })
            for (const bool byRelease : { true, false })
            {
                SCOPED_TRACE (testing::Message() << nameOf (number) << ", before: " << describe (before)
                                                 << (byRelease ? ", after release" : ", after the handler went"));
                if (before == Before::ignored)
                    EXPECT_EXIT (raiseAfterLettingGo (number, before, byRelease), ::testing::ExitedWithCode (0), "");
                else
                    EXPECT_EXIT (raiseAfterLettingGo (number, before, byRelease), ::testing::KilledBySignal (number), "")
                        << "the request was swallowed";
            }
}

// Once waiting for a request's changes has become visible (a disk that stalls), a further request ends the
// console at once: the handler itself writes the line prepared on the message thread and ends the process
// with its status, whichever of the three signals it is. Before that, the same request is absorbed. That
// holds also once the handler's owner is gone (the last stretch of a quit), where the request would
// otherwise end the process by the signal. The child ends with 2 only when the request was swallowed.
[[noreturn]] void furtherRequestOnceVisible (int number, const char* line, int status, bool afterTheOwnerWent = false)
{
    {
        CTerminationSignal signal;
        signal.start ([] { std::_Exit (3); });
        signal.absorbFurtherRequests();
        raise (number);
        signal.endAtOnce (line, status);
        if (! afterTheOwnerWent)
            raise (number);
    }
    raise (number);
    std::_Exit (2);
}

TEST_F (TerminationSignal, AFurtherRequestOnceTheWaitIsVisibleEndsTheProcessAtOnceWithThePreparedLine)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    const char* const lost = "TavloDMX: The changes of \"/shows/gala.dmx\" were lost: a further stop request ended TavloDMX "
                             "while the auto-saved copy \"/home/op/.config/TavloDMX/backup/0f.dmx\" was being written.";
    for (const int number : { SIGTERM, SIGINT, SIGQUIT, SIGHUP })
    {
        SCOPED_TRACE (nameOf (number));
        EXPECT_EXIT (furtherRequestOnceVisible (number, lost, 1), ::testing::ExitedWithCode (1),
                     "TavloDMX: The changes of \"/shows/gala.dmx\" were lost: a further stop request ended TavloDMX "
                     "while the auto-saved copy \"/home/op/.config/TavloDMX/backup/0f.dmx\" was being written.\n");
        // Once the changes are kept and said, the end needs no further line.
        EXPECT_EXIT (furtherRequestOnceVisible (number, "", 0), ::testing::ExitedWithCode (0), "");
        EXPECT_EXIT (furtherRequestOnceVisible (number, "", 0, true), ::testing::ExitedWithCode (0), "");
    }
}

// What a request that ends the process at once says follows the disk: the words are asked again whenever a
// save has been renamed into place, and a request that comes while a save is being renamed waits for the
// rename, on whichever thread it runs, and is then ended by that thread with the words that hold after it.
// The child ends with 2 only when the request was swallowed.
std::atomic<bool> copyInPlace { false };
const char* const lostLine = "TavloDMX: The changes of \"/shows/gala.dmx\" were lost: a further stop request ended TavloDMX "
                             "while the auto-saved copy \"/backup/0f.dmx\" was being written.";
const char* const keptLine = "TavloDMX: The changes of \"/shows/gala.dmx\" were kept in the auto-saved copy \"/backup/0f.dmx\"; "
                             "it is offered when the show is next opened.";

enum class Landing { notYet, beforeTheRequest, duringTheRename, duringTheRenameOnAnotherThread, renamedButNotInPlace,
                     duringARenameThatNeverEnds };

[[noreturn]] void furtherRequestAsTheCopyLands (int number, Landing landing)
{
    CTerminationSignal signal;
    signal.start ([] { std::_Exit (3); });
    signal.absorbFurtherRequests();
    signal.endAtOnce ([]
    {
        return copyInPlace.load() ? CTerminationSignal::Ending { keptLine, 0 } : CTerminationSignal::Ending { lostLine, 1 };
    });
    switch (landing)
    {
        case Landing::notYet:
            break;
        case Landing::beforeTheRequest:
            CTerminationSignal::renaming();
            copyInPlace = true;
            CTerminationSignal::renamed();
            break;
        case Landing::renamedButNotInPlace:
            CTerminationSignal::renaming();
            CTerminationSignal::renamed();
            break;
        case Landing::duringTheRename:
            CTerminationSignal::renaming();
            raise (number);
            copyInPlace = true;
            CTerminationSignal::renamed();
            std::_Exit (2);
        case Landing::duringTheRenameOnAnotherThread:
        {
            juce::WaitableEvent renamingCounted, requested;
            std::thread writer ([&renamingCounted, &requested]
            {
                CTerminationSignal::renaming();
                renamingCounted.signal();
                requested.wait (TestDeadline::hangMs);
                copyInPlace = true;
                CTerminationSignal::renamed();
            });
            renamingCounted.wait (TestDeadline::hangMs);
            raise (number);
            requested.signal();
            writer.join();
            std::_Exit (2);
        }
        case Landing::duringARenameThatNeverEnds:
        {
            // A disk that stops answering in the middle of the rename: its thread never comes back.
            CTerminationSignal::renaming();
            raise (number);
            const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) TestDeadline::hangMs;
            while (juce::Time::getMillisecondCounter() < end)
                juce::Thread::sleep (10);
            std::_Exit (2);
        }
    }
    raise (number);
    std::_Exit (2);
}

TEST_F (TerminationSignal, AFurtherRequestSaysWhatHoldsOnDiskWhenItComesAlsoDuringARename)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    struct Case
    {
        const char* what;
        Landing landing;
        int status;
        const char* line;
    };
    const Case cases[] = {
        { "the copy not yet in place", Landing::notYet, 1, lostLine },
        { "the copy in place before the request", Landing::beforeTheRequest, 0, keptLine },
        { "a rename of another file before the request", Landing::renamedButNotInPlace, 1, lostLine },
        { "the request during the copy's rename", Landing::duringTheRename, 0, keptLine },
        { "the request during the copy's rename on its writer's thread", Landing::duringTheRenameOnAnotherThread, 0, keptLine },
        // Waited for a bounded time, then ended with what holds before the rename.
        { "the request during a rename that never ends", Landing::duringARenameThatNeverEnds, 1, lostLine },
    };
    for (const int number : { SIGTERM, SIGINT, SIGHUP })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << nameOf (number) << ", " << c.what);
            EXPECT_EXIT (furtherRequestAsTheCopyLands (number, c.landing), ::testing::ExitedWithCode (c.status), c.line);
        }
}

// A console started under nohup was told to outlive its terminal: SIGHUP stays ignored, neither taken as a
// stop request nor ending the process at once, and it is still ignored once the console lets go of the
// signals. The child ends with 0 only when SIGHUP was ignored throughout.
[[noreturn]] void hangUpUnderNohup()
{
    std::signal (SIGHUP, SIG_IGN);
    bool requested = false;
    {
        CTerminationSignal signal;
        signal.start ([&requested] { requested = true; });
        raise (SIGHUP);
        TestHelpers::deliverPendingMessages();
        signal.absorbFurtherRequests();
        signal.endAtOnce ("TavloDMX: ended by SIGHUP", 4);
        raise (SIGHUP);
        signal.release();
        raise (SIGHUP);
    }
    raise (SIGHUP);
    struct sigaction now = {};
    sigaction (SIGHUP, nullptr, &now);
    std::_Exit (! requested && now.sa_handler == SIG_IGN ? 0 : 5);
}

TEST_F (TerminationSignal, ASIGHUPIgnoredAtTheStartStaysIgnored)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (hangUpUnderNohup(), ::testing::ExitedWithCode (0), "");
}
} // namespace
