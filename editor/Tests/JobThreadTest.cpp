#include "CJobThread.h"
#include "TestDeadline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

// Jobs run one after another, in the order handed over, on the thread's own thread; the count says how many
// are still queued or running.
TEST (JobThread, RunsItsJobsInOrderOnAThreadOfItsOwn)
{
    CJobThread worker ("test jobs");
    juce::WaitableEvent go;
    std::vector<int> order;
    std::atomic<bool> onAnotherThread { true };
    const auto caller = juce::Thread::getCurrentThreadId();
    worker.addJob ([&] { go.wait (TestDeadline::hangMs); });
    for (int i = 0; i < 5; ++i)
        worker.addJob ([&, i]
        {
            order.push_back (i);
            if (juce::Thread::getCurrentThreadId() == caller)
                onAnotherThread = false;
        });
    EXPECT_EQ (6, worker.getNumJobs());
    go.signal();
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) TestDeadline::hangMs;
    while (worker.getNumJobs() > 0 && juce::Time::getMillisecondCounter() < end)
        juce::Thread::sleep (1);
    EXPECT_EQ (0, worker.getNumJobs());
    EXPECT_EQ (order, std::vector<int> ({ 0, 1, 2, 3, 4 }));
    EXPECT_TRUE (onAnotherThread.load());
}

// Ended while jobs are still queued behind a slow one, the thread runs every one of them first: none is
// dropped and none is cut off, however long the machine takes to get to them.
TEST (JobThread, EndsOnlyOnceEveryJobHandedOverHasRun)
{
    std::atomic<int> ran { 0 };
    {
        CJobThread worker ("test jobs");
        worker.addJob ([&] { juce::Thread::sleep (700); ++ran; });
        for (int i = 0; i < 3; ++i)
            worker.addJob ([&] { ++ran; });
    }
    EXPECT_EQ (4, ran.load());
}
