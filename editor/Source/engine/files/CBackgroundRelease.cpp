#include "CBackgroundRelease.h"

CBackgroundRelease::~CBackgroundRelease()
{
    waitForAll();
}

void CBackgroundRelease::release (juce::var&& value)
{
    pool.addJob ([held = std::move (value)]() mutable { held = juce::var(); });
}

void CBackgroundRelease::waitForAll()
{
    while (pool.getNumJobs() > 0)
        juce::Thread::sleep (1);
}
