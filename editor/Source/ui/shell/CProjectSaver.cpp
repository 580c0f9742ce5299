#include "CProjectSaver.h"

#include "CAtomicFileWriter.h"
#include "CReplacedFile.h"

CProjectSaver::CProjectSaver() = default;

CProjectSaver::~CProjectSaver()
{
    waitForAll();
}

void CProjectSaver::save (const juce::File& target, std::shared_ptr<const CJSONSnapshot> snapshot, Completion onDone)
{
    juce::WeakReference<CProjectSaver> self (this);
    pending->count.fetch_add (1);
    pool.addJob ([self, target, snapshot = std::move (snapshot), onDone = std::move (onDone), pending = pending]
    {
        CReplacedFile replaced;
        // Rendered straight into the file: the text of a large show is never held whole.
        const auto result = CAtomicFileWriter::write (target, [&snapshot] (juce::OutputStream& out)
                                                      { snapshot->render (out); }, &replaced);
        {
            // Queued before the count goes down, so that finishAll finds it once the count is 0.
            const juce::ScopedLock sl (pending->lock);
            pending->finished.push_back ([onDone, result] { if (onDone) onDone (result); });
        }
        juce::MessageManager::callAsync ([self]
        {
            if (auto* saver = self.get())
                saver->runFinished();
        });
        if (pending->count.fetch_sub (1) == 1)
            pending->noneLeft.signal();
        // The replaced file's storage is freed here, once the save is written and reported.
    });
}

void CProjectSaver::waitForAll()
{
    while (pending->count.load() > 0)
        pending->noneLeft.wait (-1);
}

void CProjectSaver::finishAll()
{
    waitForAll();
    runFinished();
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
    return pending->count.load();
}
