/*
 * Each value moves into a job that clears it on the worker thread and then returns freed memory,
 * while waitForAll polls the job count every millisecond.
 */
#include "CBackgroundRelease.h"

#include "CMemoryTuning.h"

CBackgroundRelease::~CBackgroundRelease()
{
    waitForAll();
}

void CBackgroundRelease::release (juce::var&& value)
{
    worker.addJob ([held = std::move (value)]() mutable
    {
        held = juce::var();
        CMemoryTuning::returnFreeMemory();
    });
}

void CBackgroundRelease::waitForAll()
{
    while (worker.getNumJobs() > 0)
        juce::Thread::sleep (1);
}
