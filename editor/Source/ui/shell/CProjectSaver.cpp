/*
 * Queues each save as a job on the saver's one-thread pool and counts it in a Pending record that
 * the jobs share, so it outlives the saver. A job writes through the writer taken when it was
 * queued, queues its completion in finished, posts runFinished to the message thread and then
 * counts down. runFinished runs the queued completions oldest first. finishAll waits for the count
 * to reach 0, quietly and then through CSaveWait, and runs them itself.
 */
#include "CProjectSaver.h"

#include "CAtomicFileWriter.h"
#include "CReplacedFile.h"
#include "CSaveWait.h"

CProjectSaver::CProjectSaver() = default;

CProjectSaver::~CProjectSaver()
{
    // The posted calls check a weak reference to this saver, so after this point any completion
    // not yet run is never run.
    waitForAll();
}

CProjectSaver::Writer& CProjectSaver::writer()
{
    // Shared by every saver; empty until setWriter sets one.
    static Writer current;
    return current;
}

void CProjectSaver::setWriter (Writer newWriter)
{
    writer() = std::move (newWriter);
}

juce::Result CProjectSaver::writeFile (const juce::File& target, const CJSONSnapshot& snapshot, CReplacedFile& replaced)
{
    // Rendered straight into the file: the text of a large show is never held whole.
    return CAtomicFileWriter::write (target, [&snapshot] (juce::OutputStream& out) { snapshot.render (out); },
                                     &replaced);
}

void CProjectSaver::save (const juce::File& target, std::shared_ptr<const CJSONSnapshot> snapshot, Completion onDone,
                          const juce::String& description, std::shared_ptr<CBoundFile> boundTo)
{
    // Lets the posted call see whether this saver is gone before it touches it.
    juce::WeakReference<CProjectSaver> self (this);
    {
        const juce::ScopedLock sl (pending->lock);
        // With no description and the target /shows/a.dmx this reads: Saving "a.dmx" ... and then
        // /shows/a.dmx on the next line.
        pending->writing.push_back ("Saving " + (description.isNotEmpty() ? description : "\"" + target.getFileName() + "\"")
                                    + " ...\n" + target.getFullPathName());
    }
    // Counted before the job is added, so a wait never sees 0 while this save is still queued.
    pending->count.fetch_add (1);
    // Taken now, on the message thread: the worker never reads the replaceable writer.
    auto write = writer() ? writer() : Writer (&CProjectSaver::writeFile);
    pool.addJob ([self, target, snapshot = std::move (snapshot), onDone = std::move (onDone), pending = pending,
                  write = std::move (write), boundTo = std::move (boundTo)]
    {
        // Holds the file that is replaced until the job's lambda returns.
        CReplacedFile replaced (boundTo);
        const auto result = write (target, *snapshot, replaced);
        {
            // Queued before the count goes down, so that finishAll finds it once the count is 0.
            const juce::ScopedLock sl (pending->lock);
            pending->finished.push_back ([onDone, result] { if (onDone) onDone (result); });
            // The one worker writes the saves in queue order, so the front entry is this save.
            pending->writing.pop_front();
        }
        // One posted call per save: because runFinished empties the whole queue, a later call may
        // find nothing left to run.
        juce::MessageManager::callAsync ([self]
        {
            if (auto* saver = self.get())
                saver->runFinished();
        });
        // fetch_sub returns the count before it fell, so 1 means this was the last save and the
        // waits wake.
        if (pending->count.fetch_sub (1) == 1)
            pending->noneLeft.signal();
        // The replaced file's storage is freed here, once the save is written and reported.
    });
}

void CProjectSaver::waitForAll()
{
    // The count is checked again after each wake, because a signal left over from an earlier save
    // may end the wait early.
    while (pending->count.load() > 0)
        pending->noneLeft.wait (-1);
}

bool CProjectSaver::waitForAll (int timeoutMs)
{
    // A negative timeout counts as 0. At counter 1000 with 300 ms, the end is 1300; at 1200 the
    // wait lasts at most 100 ms.
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, timeoutMs);
    while (pending->count.load() > 0)
    {
        const auto now = juce::Time::getMillisecondCounter();
        if (now >= end)
            return false;
        pending->noneLeft.wait ((int) (end - now));
    }
    return true;
}

bool CProjectSaver::finishAll()
{
    if (! waitForAll (quietWaitMs))
    {
        juce::WeakReference<CProjectSaver> self (this);
        // The check copies the shared record, so it still works if the saver goes while the box
        // runs the message loop.
        const bool written = CSaveWait::waitUntil (describeWriting(), [p = pending] { return p->count.load() == 0; });
        if (! written || self.get() == nullptr)
            return false;
    }
    // Runs the completions now; the calls posted by the jobs later find the queue empty.
    runFinished();
    return true;
}

juce::String CProjectSaver::describeWriting() const
{
    const juce::ScopedLock sl (pending->lock);
    return pending->writing.empty() ? juce::String() : pending->writing.front();
}

void CProjectSaver::runFinished()
{
    juce::WeakReference<CProjectSaver> self (this);
    for (;;)
    {
        std::function<void()> completion;
        {
            const juce::ScopedLock sl (pending->lock);
            if (pending->finished.empty())
                return;
            // Taken out under the lock and run outside it, so the worker is not held back while a
            // completion runs.
            completion = std::move (pending->finished.front());
            pending->finished.pop_front();
        }
        completion();
        // A completion may end the owner of this saver.
        if (self.get() == nullptr)
            return;
    }
}

int CProjectSaver::getNumPending() const
{
    // Counts the saves not yet written; it falls before their completions run.
    return pending->count.load();
}
