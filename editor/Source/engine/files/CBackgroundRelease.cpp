#include "CBackgroundRelease.h"

#include "CMemoryTuning.h"

CBackgroundRelease::~CBackgroundRelease()
{
    waitForAll();
}

void CBackgroundRelease::release (juce::var&& value)
{
    pool.addJob ([held = std::move (value)]() mutable
    {
        held = juce::var();
        CMemoryTuning::returnFreeMemory();
    });
}

void CBackgroundRelease::waitForAll()
{
    while (pool.getNumJobs() > 0)
        juce::Thread::sleep (1);
}
