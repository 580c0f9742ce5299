#include "CProjectSaver.h"

#include "CProjectFile.h"

CProjectSaver::CProjectSaver() = default;

CProjectSaver::~CProjectSaver()
{
    waitForAll();
}

void CProjectSaver::save (const juce::File& target, juce::String text, Completion onDone)
{
    juce::WeakReference<CProjectSaver> self (this);
    pool.addJob ([self, target, text = std::move (text), onDone = std::move (onDone)]
    {
        const auto result = CProjectFile::writeAtomically (target, text);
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
