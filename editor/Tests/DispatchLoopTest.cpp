// The message loop ends when it is asked to quit from inside a message that ran a modal loop of its own,
// as the save question does when the window manager's close reaches the console through a timer.
#include "TestDeadline.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace
{
// Runs the console's whole message loop in a process of its own (a quit cannot be taken back) and ends
// that process with 0 when the loop returned by itself, 1 when only a wake from outside ended it.
[[noreturn]] void quitFromAMessageThatRanANestedLoop()
{
    auto* messages = juce::MessageManager::getInstance();

    // Only a hung loop needs this: after a quit no message is posted any more, so the wake is a pipe.
    int wake[2] = { -1, -1 };
    if (pipe (wake) != 0)
        std::_Exit (2);
    bool wokenFromOutside = false;
    juce::LinuxEventLoop::registerFdCallback (wake[0], [&wokenFromOutside] (int fd)
    {
        char byte = 0;
        [[maybe_unused]] const auto got = read (fd, &byte, 1);
        wokenFromOutside = true;
    });

    std::mutex mutex;
    std::condition_variable returned;
    bool loopReturned = false;
    std::thread watchdog ([&]
    {
        std::unique_lock<std::mutex> lock (mutex);
        if (! returned.wait_for (lock, std::chrono::milliseconds (TestDeadline::hangMs), [&] { return loopReturned; }))
        {
            const char byte = 1;
            [[maybe_unused]] const auto put = write (wake[1], &byte, 1);
        }
    });

    juce::MessageManager::callAsync ([messages]
    {
        // A modal loop's dispatching, with nothing left to dispatch at its end.
        messages->runDispatchLoopUntil (20);
        messages->stopDispatchLoop();
    });
    messages->runDispatchLoop();

    {
        const std::lock_guard<std::mutex> lock (mutex);
        loopReturned = true;
    }
    returned.notify_one();
    watchdog.join();
    std::_Exit (wokenFromOutside ? 1 : 0);
}
} // namespace

TEST (DispatchLoopDeathTest, AQuitPostedAfterANestedLoopInsideAMessageEndsTheLoop)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (quitFromAMessageThatRanANestedLoop(), ::testing::ExitedWithCode (0), "")
        << "the loop slept on after the quit message and ended only when woken from outside";
}
