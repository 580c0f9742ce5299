#pragma once

#include "CJSONSnapshot.h"

#include <juce_events/juce_events.h>

#include <deque>
#include <functional>
#include <memory>

// Writes project texts on one worker thread, one after another in the order queued. The snapshot is taken
// on the message thread beforehand and holds copies, so the worker never reads the show or the views; the
// worker renders its text and writes it. Each result comes back on the message thread, in the order the
// saves were queued: by the message loop, or at once through finishAll.
class CProjectSaver
{
public:
    using Completion = std::function<void (const juce::Result&)>;

    CProjectSaver();
    // Waits for every queued save: no save is ever dropped.
    ~CProjectSaver();

    // onDone runs on the message thread after the file was written or the write failed; it is not run
    // once this saver is gone.
    void save (const juce::File& target, std::shared_ptr<const CJSONSnapshot> snapshot, Completion onDone);

    // Blocks until every queued save has been written; their completions still come by the message loop.
    void waitForAll();
    // Message thread: blocks until every queued save has been written, then runs every completion still
    // due, so that whatever waits on a save (a quit, a new show) sees its result when this returns.
    void finishAll();
    int getNumPending() const;

private:
    // Runs the completions of the saves written so far, oldest first, each once.
    void runFinished();

    // Shared with the jobs, which count down after the saver may have gone.
    struct Pending
    {
        std::atomic<int> count { 0 };
        juce::WaitableEvent noneLeft;
        juce::CriticalSection lock;
        std::deque<std::function<void()>> finished;
    };
    std::shared_ptr<Pending> pending = std::make_shared<Pending>();
    juce::ThreadPool pool { 1 };

    JUCE_DECLARE_WEAK_REFERENCEABLE (CProjectSaver)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CProjectSaver)
};
