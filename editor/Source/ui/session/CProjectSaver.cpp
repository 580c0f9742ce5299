#include "CProjectSaver.h"

#include "CAtomicFileWriter.h"
#include "CReplacedFile.h"
#include "CSaveWait.h"
#include "CSessionShell.h"

namespace
{
// What the wait for a save says: "Saving <what> ..." and, below it, the file.
juce::String describeSave (const juce::String& description, const juce::File& target)
{
    return "Saving " + (description.isNotEmpty() ? description : "\"" + target.getFileName() + "\"") + " ...\n"
           + target.getFullPathName();
}
} // namespace

CProjectSaver::CProjectSaver() = default;

CProjectSaver::~CProjectSaver()
{
    waitForAll();
}

CProjectSaver::Writer& CProjectSaver::writer()
{
    static Writer current;
    return current;
}

void CProjectSaver::setWriter (Writer newWriter)
{
    writer() = std::move (newWriter);
}

CProjectSaver::RenameWatch& CProjectSaver::renameWatch()
{
    static RenameWatch current;
    return current;
}

void CProjectSaver::setRenameWatch (RenameWatch newWatch)
{
    renameWatch() = std::move (newWatch);
}

juce::Result CProjectSaver::writeFile (const juce::File& target, const CJSONSnapshot& snapshot, CReplacedFile& replaced)
{
    // Rendered straight into the file: the text of a large show is never held whole.
    return CAtomicFileWriter::write (target, [&snapshot] (juce::OutputStream& out) { snapshot.render (out); },
                                     &replaced);
}

int CProjectSaver::Pending::countOf (int which) const
{
    return ((which & showLane) != 0 ? lanes[0].count.load() : 0) + ((which & copyLane) != 0 ? lanes[1].count.load() : 0);
}

CProjectSaver::Writing* CProjectSaver::Pending::find (int lane, juce::int64 id)
{
    for (auto& writing : lanes[lane].writing)
        if (writing.id == id)
            return &writing;
    return nullptr;
}

CJobThread& CProjectSaver::workerFor (const juce::File& target)
{
    const juce::ScopedLock sl (workersLock);
    endIdleWorkers();
    auto& worker = workers[target.getFullPathName()];
    if (worker == nullptr)
        worker = std::make_unique<CJobThread> ("Project saves");
    return *worker;
}

void CProjectSaver::endIdleWorkers()
{
    // Jobs are only added under this lock: a worker without any now gets none while it ends.
    const juce::ScopedLock sl (workersLock);
    for (auto it = workers.begin(); it != workers.end();)
        it = it->second->getNumJobs() == 0 ? workers.erase (it) : std::next (it);
}

std::shared_ptr<const CProjectSaver::Outcome> CProjectSaver::save (const juce::File& target,
                                                                   std::shared_ptr<const CJSONSnapshot> snapshot,
                                                                   Completion onDone, const juce::String& description,
                                                                   Lane lane, std::shared_ptr<CBoundFile> boundTo,
                                                                   Preparation prepare)
{
    juce::WeakReference<CProjectSaver> self (this);
    auto outcome = std::make_shared<Outcome>();
    outcome->target = target;
    int index = indexOf (lane);
    juce::int64 id = 0;
    {
        const juce::ScopedLock sl (pending->lock);
        // A file the other lane has not finished writing is counted there, after it: whoever waits for that
        // lane waits for both.
        for (const auto& other : pending->lanes[1 - index].writing)
            if (other.target == target)
            {
                index = 1 - index;
                break;
            }
        id = ++pending->lastID;
        pending->lanes[index].writing.push_back ({ id, describeSave (description, target), target, snapshot != nullptr, outcome });
        pending->lanes[index].count.fetch_add (1);
    }
    outcome->lane = index == 0 ? showLane : copyLane;
    // Taken now, on the message thread: the worker never reads the replaceable writer.
    auto write = writer() ? writer() : Writer (&CProjectSaver::writeFile);
    auto watch = renameWatch();
    // One worker per file keeps the saves to it in order, and a file whose disk stalls holds back no other.
    auto& worker = workerFor (target);
    worker.addJob ([self, target, snapshot = std::move (snapshot), onDone = std::move (onDone), pending = pending,
                    write = std::move (write), outcome, index, id, description, boundTo = std::move (boundTo),
                    prepare = std::move (prepare), watch = std::move (watch)]
    {
        auto written = target;
        auto result = prepare ? prepare (written) : juce::Result::ok();
        if (written != target)
        {
            outcome->target = written;
            const juce::ScopedLock sl (pending->lock);
            if (auto* writing = pending->find (index, id))
            {
                writing->target = written;
                writing->description = describeSave (description, written);
            }
        }
        CReplacedFile replaced (boundTo);
        replaced.watchRename (watch.before, [outcome, after = watch.after] (bool renamed)
        {
            if (renamed)
                outcome->inPlace.store (true);
            if (after)
                after();
        });
        if (result.wasOk() && snapshot != nullptr)
            result = write (written, *snapshot, replaced);
        // What the saved file could not keep of the one it replaced (its owner or group) is said after the result.
        const auto notKept = result.wasOk() ? replaced.getNotKept() : juce::String();
        outcome->result = result;
        auto& lane = pending->lanes[index];
        if (result.failed())
            lane.failedUnreported.fetch_add (1);
        {
            // Queued before the count goes down, so that finishAll finds it once the count is 0. The lane
            // lives as long as the queue that holds the completion.
            const juce::ScopedLock sl (pending->lock);
            pending->finished.push_back ([onDone, result, notKept, lane = &lane]
            {
                if (result.failed())
                    lane->failedUnreported.fetch_sub (1);
                if (onDone)
                    onDone (result);
                if (notKept.isNotEmpty())
                    if (auto* shell = CSessionShell::get())
                        shell->showWarning (notKept);
            });
            // Saves of other files may end before the older ones of this lane.
            auto& writing = lane.writing;
            for (auto it = writing.begin(); it != writing.end(); ++it)
                if (it->id == id)
                {
                    writing.erase (it);
                    break;
                }
        }
        outcome->written.signal();
        juce::MessageManager::callAsync ([self]
        {
            if (auto* saver = self.get())
                saver->runFinished();
        });
        if (lane.count.fetch_sub (1) == 1)
            lane.noneLeft.signal();
        // The replaced file's storage is freed here, once the save is written and reported.
    });
    return outcome;
}

void CProjectSaver::waitForAll()
{
    for (auto& lane : pending->lanes)
        while (lane.count.load() > 0)
            lane.noneLeft.wait (-1);
}

bool CProjectSaver::waitForAll (int timeoutMs, int lanes)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, timeoutMs);
    for (int index = 0; index < 2; ++index)
    {
        if ((lanes & (index == 0 ? showLane : copyLane)) == 0)
            continue;
        auto& lane = pending->lanes[index];
        while (lane.count.load() > 0)
        {
            const auto now = juce::Time::getMillisecondCounter();
            if (now >= end)
                return false;
            lane.noneLeft.wait ((int) (end - now));
        }
    }
    return true;
}

bool CProjectSaver::finishAll (int lanes, const VisibleWait& visible)
{
    if (! waitForAll (quietWaitMs, lanes))
    {
        juce::WeakReference<CProjectSaver> self (this);
        if (visible.onVisible)
            visible.onVisible();
        auto saving = describeWriting (lanes);
        if (visible.note.isNotEmpty())
            saving << "\n\n" << visible.note;
        const bool written = CSaveWait::waitUntil (saving, [p = pending, lanes] { return p->countOf (lanes) == 0; });
        if (! written || self.get() == nullptr)
            return false;
    }
    runFinished();
    return true;
}

juce::String CProjectSaver::describeWriting (int lanes) const
{
    const juce::ScopedLock sl (pending->lock);
    for (int index = 0; index < 2; ++index)
        if ((lanes & (index == 0 ? showLane : copyLane)) != 0 && ! pending->lanes[index].writing.empty())
            return pending->lanes[index].writing.front().description;
    return {};
}

juce::Array<juce::File> CProjectSaver::getFilesBeingWritten (int lanes) const
{
    juce::Array<juce::File> files;
    const juce::ScopedLock sl (pending->lock);
    for (int index = 0; index < 2; ++index)
        if ((lanes & (index == 0 ? showLane : copyLane)) != 0)
            for (const auto& writing : pending->lanes[index].writing)
                if (writing.writes)
                    files.add (writing.target);
    return files;
}

void CProjectSaver::runFinished()
{
    endIdleWorkers();
    juce::WeakReference<CProjectSaver> self (this);
    for (;;)
    {
        std::function<void()> completion;
        {
            const juce::ScopedLock sl (pending->lock);
            if (pending->finished.empty())
                return;
            completion = std::move (pending->finished.front());
            pending->finished.pop_front();
        }
        completion();
        // A completion may end the owner of this saver.
        if (self.get() == nullptr)
            return;
    }
}

std::vector<CProjectSaver::BeingWritten> CProjectSaver::getSavesBeingWritten (int lanes) const
{
    std::vector<BeingWritten> saves;
    const juce::ScopedLock sl (pending->lock);
    for (int index = 0; index < 2; ++index)
        if ((lanes & (index == 0 ? showLane : copyLane)) != 0)
            for (const auto& writing : pending->lanes[index].writing)
                if (writing.writes)
                    saves.push_back ({ writing.target, writing.outcome });
    return saves;
}

int CProjectSaver::getNumPending (int lanes) const
{
    return pending->countOf (lanes);
}

int CProjectSaver::getNumNotWritten (int lanes) const
{
    int failed = 0;
    for (int index = 0; index < 2; ++index)
        if ((lanes & (index == 0 ? showLane : copyLane)) != 0)
            failed += pending->lanes[index].failedUnreported.load();
    return pending->countOf (lanes) + failed;
}
