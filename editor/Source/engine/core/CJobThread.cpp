/*
 * Runs jobs in the order queued, on one thread started by the constructor; run takes jobs under
 * the lock, runs them outside it, and sleeps on jobAdded once the queue is empty.
 */
#include "CJobThread.h"

CJobThread::CJobThread (const juce::String& threadName) : juce::Thread (threadName)
{
    startThread();
}

CJobThread::~CJobThread()
{
    signalThreadShouldExit();
    // Wakes a thread sleeping on an empty queue so that it sees the exit flag.
    jobAdded.signal();
    // Without a time limit: the thread ends as soon as the jobs queued have run.
    stopThread (-1);
}

void CJobThread::addJob (std::function<void()> job)
{
    unfinished.fetch_add (1);
    {
        const juce::ScopedLock sl (lock);
        jobs.push_back (std::move (job));
    }
    jobAdded.signal();
}

void CJobThread::run()
{
    for (;;)
    {
        std::function<void()> job;
        {
            const juce::ScopedLock sl (lock);
            if (! jobs.empty())
            {
                job = std::move (jobs.front());
                jobs.pop_front();
            }
        }
        if (job)
        {
            job();
            job = nullptr;
            unfinished.fetch_sub (1);
            continue;
        }
        // The exit flag is checked only when the queue is empty, so every queued job runs first.
        if (threadShouldExit())
            return;
        jobAdded.wait (-1);
    }
}
