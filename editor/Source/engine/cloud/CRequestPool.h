#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <functional>

// The threads that web requests run on. The pool outlives the views that start requests: a view that goes
// while its request runs is neither waited for nor stops the request; the request's late result finds the
// view gone (through a SafePointer or weak reference) and does nothing.
class CRequestPool : public juce::DeletedAtShutdown
{
public:
    static constexpr int numThreads = 2;

    ~CRequestPool() override;

    // Message thread: requests are started there.
    static CRequestPool* getInstance();

    void run (std::function<void()> job);

    // For tests: whether any job is queued or running.
    bool isBusy() const;

    // A request's stream, known while it runs so that shutdown can cancel it instead of waiting for the
    // network. False once shutdown began: the request is then not made at all. Any thread.
    static bool track (juce::WebInputStream* stream);
    static void untrack (juce::WebInputStream* stream);

private:
    CRequestPool();

    juce::ThreadPool pool { numThreads };

    static juce::CriticalSection& streamLock();
    static juce::Array<juce::WebInputStream*>& streams();
    static bool shuttingDown;

    static CRequestPool* instance;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CRequestPool)
};
