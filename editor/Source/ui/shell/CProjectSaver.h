#pragma once

#include "CJSONSnapshot.h"

#include <juce_events/juce_events.h>

#include <deque>
#include <functional>
#include <memory>

class CBoundFile;
class CReplacedFile;

// Writes project texts on one worker thread, one after another in the order queued. The snapshot is taken
// on the message thread beforehand and holds copies, so the worker never reads the show or the views; the
// worker renders its text and writes it. Each result comes back on the message thread, in the order the
// saves were queued: by the message loop, or at once through finishAll.
class CProjectSaver
{
public:
    using Completion = std::function<void (const juce::Result&)>;
    // Writes one save's text into its file; the file it replaces is left open in replaced.
    using Writer = std::function<juce::Result (const juce::File& target, const CJSONSnapshot& snapshot,
                                               CReplacedFile& replaced)>;

    // How long finishAll waits before it says so: a healthy save is written well within it.
    static constexpr int quietWaitMs = 300;

    CProjectSaver();
    // Waits for every queued save: no save is ever dropped.
    ~CProjectSaver();

    // onDone runs on the message thread after the file was written or the write failed; it is not run
    // once this saver is gone. The description names the save while it is waited for (by default the
    // file's name). boundTo, for a save of a show's own file: the write replaces only the file the show is
    // bound to, as it stands when the save is written (after the saves queued before it).
    void save (const juce::File& target, std::shared_ptr<const CJSONSnapshot> snapshot, Completion onDone,
               const juce::String& description = {}, std::shared_ptr<CBoundFile> boundTo = nullptr);

    // Blocks until every queued save has been written; their completions still come by the message loop.
    void waitForAll();
    // The same for at most the time given; true when no save is left.
    bool waitForAll (int timeoutMs);
    // Message thread: waits until every queued save has been written, then runs every completion still
    // due, so that whatever waits on a save (a quit, a new show) sees its result when this returns. A save
    // that takes longer than a quiet moment (a stalled disk, a hung share) is waited for through
    // CSaveWait: the window keeps answering, a stop request is taken, and the operator may stop waiting.
    // False when the operator stopped waiting or the console is quitting: the saves go on and report
    // their results by the message loop.
    bool finishAll();
    int getNumPending() const;

    // What writes each save queued from now on; an empty writer restores writeFile. Tests put a writer in
    // front that holds a save back on their signal, as a stalled disk does.
    static void setWriter (Writer newWriter);
    // Renders the snapshot straight into the file, atomically.
    static juce::Result writeFile (const juce::File& target, const CJSONSnapshot& snapshot, CReplacedFile& replaced);

private:
    // Runs the completions of the saves written so far, oldest first, each once.
    void runFinished();
    // The save being written, for the operator: its description and its file.
    juce::String describeWriting() const;
    static Writer& writer();

    // Shared with the jobs, which count down after the saver may have gone.
    struct Pending
    {
        std::atomic<int> count { 0 };
        juce::WaitableEvent noneLeft;
        juce::CriticalSection lock;
        std::deque<std::function<void()>> finished;
        // What each save not yet written is, oldest first.
        std::deque<juce::String> writing;
    };
    std::shared_ptr<Pending> pending = std::make_shared<Pending>();
    juce::ThreadPool pool { 1 };

    JUCE_DECLARE_WEAK_REFERENCEABLE (CProjectSaver)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CProjectSaver)
};
