#pragma once

#include "CJSONSnapshot.h"
#include "CJobThread.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class CBoundFile;
class CReplacedFile;

// Writes project texts on worker threads, one worker for each file being written: a save held back by a
// stalled disk (a hung share, a stick that stopped answering) never holds back a save of another file, such as
// an Export to a healthy folder or an auto-saved copy, and saves to one file are written one after another in
// the order queued. The saves are counted on two lanes, the show's own saves and its Exports on one, the
// auto-saved copies on the other, so that whoever waits for one lane is not held back by the other; saves to
// one file stay in order whichever lane they were asked on. The snapshot is taken on the message thread
// beforehand and holds copies, so a worker never reads the show or the views; it renders its text and writes
// it. Each result comes back on the message thread: by the message loop, or at once through finishAll. What
// a save could not keep of the file it replaced (its owner or group) is then shown in a notice.
class CProjectSaver
{
public:
    enum Lane
    {
        showLane = 1,   // the show's saves and Exports
        copyLane = 2,   // auto-saved copies
        allLanes = showLane | copyLane
    };

    using Completion = std::function<void (const juce::Result&)>;
    // Writes one save's text into its file; the file it replaces is left open in replaced.
    using Writer = std::function<juce::Result (const juce::File& target, const CJSONSnapshot& snapshot,
                                               CReplacedFile& replaced)>;
    // Runs on the worker just before the write, and may name the file written in place of the one asked for
    // (an auto-saved copy's name is taken there: CCopyNameHolder). A failure is the save's result: nothing
    // is written.
    using Preparation = std::function<juce::Result (juce::File& target)>;

    // How one save ended, readable from any thread once written is signalled (the result is set before).
    struct Outcome
    {
        // The lane that writes it: the other one when that still had a save of the same file.
        Lane lane = showLane;
        juce::WaitableEvent written { true };
        juce::Result result = juce::Result::ok();
        // The file written: the one asked for, or the one the preparation named.
        juce::File target;
        // Set on the worker the moment the text is in its file (renamed into place), before written.
        std::atomic<bool> inPlace { false };

        // Neither in place nor ended: what a word said now about the save must not take for done.
        bool isBeingWritten() const { return ! inPlace.load() && ! written.wait (0); }
    };

    // A save not yet written, and how it ends.
    struct BeingWritten
    {
        juce::File file;
        std::shared_ptr<const Outcome> outcome;
    };

    // Told on the worker just before a save is renamed into place, and once the rename has ended (the
    // outcome's inPlace set when it put the text in place).
    struct RenameWatch
    {
        std::function<void()> before, after;
    };

    // What a wait that becomes visible also does: the box says the note below the file, and onVisible runs
    // on the message thread just before it shows.
    struct VisibleWait
    {
        juce::String note;
        std::function<void()> onVisible;
    };

    // How long finishAll waits before it says so: a healthy save is written well within it.
    static constexpr int quietWaitMs = 300;

    CProjectSaver();
    // Waits for every queued save: no save is ever dropped.
    ~CProjectSaver();

    // onDone runs on the message thread after the file was written or the write failed; it is not run
    // once this saver is gone. The description names the save while it is waited for (by default the
    // file's name). boundTo, for a save of a show's own file: the write replaces only the file the show is
    // bound to, as it stands when the save is written (after the saves queued before it). prepare runs first
    // on the worker of target, which stays the worker of what it names; without a snapshot nothing is
    // written, only prepare runs, in its place among the saves (an auto-saved copy removed under its name).
    std::shared_ptr<const Outcome> save (const juce::File& target, std::shared_ptr<const CJSONSnapshot> snapshot,
                                         Completion onDone, const juce::String& description = {}, Lane lane = showLane,
                                         std::shared_ptr<CBoundFile> boundTo = nullptr, Preparation prepare = {});

    // Blocks until every queued save has been written; their completions still come by the message loop.
    void waitForAll();
    // The same for at most the time given, for the lanes given; true when no save is left there.
    bool waitForAll (int timeoutMs, int lanes = allLanes);
    // Message thread: waits until every save queued on the lanes given has been written, then runs every
    // completion due, so that whatever waits on a save (a quit, a new show) sees its result when this
    // returns. A save that takes longer than a quiet moment (a stalled disk, a hung share) is waited for
    // through CSaveWait: the window keeps answering, a stop request is taken, and the operator may stop
    // waiting. False when the operator stopped waiting or the console is quitting: the saves go on and
    // report their results by the message loop.
    bool finishAll (int lanes = allLanes, const VisibleWait& visible = {});
    // Message thread: runs the completions of the saves written so far, in the order written, each once.
    void runFinished();
    int getNumPending (int lanes = allLanes) const;
    // The saves not yet written: still being written, or failed with the failure not yet reported (which
    // marks the show changed again).
    int getNumNotWritten (int lanes = allLanes) const;
    // The files of the saves not yet written on the lanes given, oldest first (what a preparation named, once it
    // has); a job that writes nothing is not among them.
    juce::Array<juce::File> getFilesBeingWritten (int lanes = allLanes) const;
    // The same with their outcomes, so that whoever holds them can tell later which of them have landed.
    std::vector<BeingWritten> getSavesBeingWritten (int lanes = allLanes) const;

    // What writes each save queued from now on; an empty writer restores writeFile. Tests put a writer in
    // front that holds a save back on their signal, as a stalled disk does.
    static void setWriter (Writer newWriter);
    // What is told around the rename of each save queued from now on; an empty watch tells nobody.
    static void setRenameWatch (RenameWatch newWatch);
    // Renders the snapshot straight into the file, atomically.
    static juce::Result writeFile (const juce::File& target, const CJSONSnapshot& snapshot, CReplacedFile& replaced);

private:
    // The save being written first on the lanes given, for the operator: its description and its file.
    juce::String describeWriting (int lanes) const;
    static Writer& writer();
    // The worker of the file, started for it when it has none; workers left without jobs are ended first.
    CJobThread& workerFor (const juce::File& target);
    void endIdleWorkers();
    static RenameWatch& renameWatch();

    struct Writing
    {
        juce::int64 id;
        juce::String description;
        juce::File target;
        bool writes;
        std::shared_ptr<const Outcome> outcome;
    };
    // Shared with the jobs, which count down after the saver may have gone.
    struct Pending
    {
        struct LaneState
        {
            std::atomic<int> count { 0 };
            std::atomic<int> failedUnreported { 0 };
            juce::WaitableEvent noneLeft;
            // What each save not yet written is, oldest first.
            std::deque<Writing> writing;
        };
        LaneState lanes[2];
        juce::CriticalSection lock;
        std::deque<std::function<void()>> finished;
        juce::int64 lastID = 0;

        int countOf (int which) const;
        // Under lock: the save's entry, which stays in its place on its lane.
        Writing* find (int lane, juce::int64 id);
    };
    static int indexOf (Lane lane) { return lane == copyLane ? 1 : 0; }

    std::shared_ptr<Pending> pending = std::make_shared<Pending>();
    // By the full path of the file each writes. Declared after pending: the workers end first.
    juce::CriticalSection workersLock;
    std::map<juce::String, std::unique_ptr<CJobThread>> workers;

    JUCE_DECLARE_WEAK_REFERENCEABLE (CProjectSaver)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CProjectSaver)
};
