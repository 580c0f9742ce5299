/*
 * Keeps a lock-guarded list of running web streams so that shutdown can cancel them, and runs
 * request jobs on a thread pool owned by a lazily created singleton. Once the pool is being
 * destroyed, track refuses new streams, so none can start after the cancelling sweep.
 */
#include "CRequestPool.h"

CRequestPool* CRequestPool::instance = nullptr;
bool CRequestPool::shuttingDown = false;

CRequestPool::CRequestPool()
{
    const juce::ScopedLock sl (streamLock());
    // A pool created after an earlier one was destroyed accepts requests again.
    shuttingDown = false;
}

CRequestPool::~CRequestPool()
{
    // Running requests end at once, so that the pool (destroyed after this) has nothing to wait for.
    {
        const juce::ScopedLock sl (streamLock());
        shuttingDown = true;
        for (auto* stream : streams())
            stream->cancel();
    }
    if (instance == this)
        instance = nullptr;
}

juce::CriticalSection& CRequestPool::streamLock()
{
    // The lock and the list are function-local statics, not members, so track and untrack work
    // without an instance.
    static juce::CriticalSection lock;
    return lock;
}

juce::Array<juce::WebInputStream*>& CRequestPool::streams()
{
    static juce::Array<juce::WebInputStream*> running;
    return running;
}

bool CRequestPool::track (juce::WebInputStream* stream)
{
    const juce::ScopedLock sl (streamLock());
    if (shuttingDown)
        return false;
    // Tracking the same stream twice keeps a single entry.
    streams().addIfNotAlreadyThere (stream);
    return true;
}

void CRequestPool::untrack (juce::WebInputStream* stream)
{
    const juce::ScopedLock sl (streamLock());
    streams().removeFirstMatchingValue (stream);
}

CRequestPool* CRequestPool::getInstance()
{
    if (instance == nullptr)
        instance = new CRequestPool();
    return instance;
}

void CRequestPool::run (std::function<void()> job)
{
    pool.addJob (std::move (job));
}

bool CRequestPool::isBusy() const
{
    return pool.getNumJobs() > 0;
}
