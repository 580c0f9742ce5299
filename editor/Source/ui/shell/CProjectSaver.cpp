#include "CProjectSaver.h"

#include "CProjectFile.h"

CProjectSaver::CProjectSaver() = default;

CProjectSaver::~CProjectSaver()
{
    waitForAll();
}

void CProjectSaver::save (const juce::File& target, std::shared_ptr<const CJSONSnapshot> snapshot, Completion onDone)
{
    juce::WeakReference<CProjectSaver> self (this);
    pool.addJob ([self, target, snapshot = std::move (snapshot), onDone = std::move (onDone)]
    {
        // Rendered straight into the file: the text of a large show is never held whole.
        const auto result = CProjectFile::writeAtomically (target, [&snapshot] (juce::OutputStream& out)
                                                           { snapshot->render (out); });
        juce::MessageManager::callAsync ([self, result, onDone]
        {
            if (self.get() != nullptr && onDone)
                onDone (result);
        });
    });
}

void CProjectSaver::waitForAll()
{
    while (pool.getNumJobs() > 0)
        juce::Thread::sleep (2);
}

int CProjectSaver::getNumPending() const
{
    return pool.getNumJobs();
}
