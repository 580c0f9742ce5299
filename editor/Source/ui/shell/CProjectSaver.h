#pragma once

#include "CJSONSnapshot.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

// Writes project texts on one worker thread, one after another in the order queued. The snapshot is taken
// on the message thread beforehand and holds copies, so the worker never reads the show or the views; the
// worker renders its text and writes it. Each result comes back on the message thread.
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

    // Blocks until every queued save has been written. Message thread, at quit.
    void waitForAll();
    int getNumPending() const;

private:
    // Shared with the jobs, which count down after the saver may have gone.
    struct Pending
    {
        std::atomic<int> count { 0 };
        juce::WaitableEvent noneLeft;
    };
    std::shared_ptr<Pending> pending = std::make_shared<Pending>();
    juce::ThreadPool pool { 1 };

    JUCE_DECLARE_WEAK_REFERENCEABLE (CProjectSaver)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CProjectSaver)
};
