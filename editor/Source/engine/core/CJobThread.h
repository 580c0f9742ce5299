#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <deque>
#include <functional>

// One thread that runs the jobs handed to it, one after another in the order given. Unlike a pool of JUCE's,
// which gives its threads half a second to stop and then kills them by force (on a machine whose cores are
// all busy a thread may not be woken in that time), it is ended only once every job handed to it has run:
// the jobs are the console's own and each ends by itself.
class CJobThread : private juce::Thread
{
public:
    explicit CJobThread (const juce::String& threadName);
    // Runs every job still queued, then ends the thread.
    ~CJobThread() override;

    // Any thread.
    void addJob (std::function<void()> job);
    // Jobs queued or running.
    int getNumJobs() const { return unfinished.load(); }

private:
    void run() override;

    juce::CriticalSection lock;
    std::deque<std::function<void()>> jobs;
    std::atomic<int> unfinished { 0 };
    juce::WaitableEvent jobAdded;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CJobThread)
};
