#include "CScriptThread.h"

namespace
{
constexpr juce::uint64 bandPattern = 0x5ca1ab1e0ddba11ull;
}

// The band lies in the script thread's stack: the sanitizers must not treat reading or refilling it
// while frames come and go as errors, since touching it is the whole point.
#if defined(__clang__) || defined(__GNUC__)
 #define TAVLO_NO_SANITIZE_STACK_BAND __attribute__ ((no_sanitize ("address", "thread")))
#else
 #define TAVLO_NO_SANITIZE_STACK_BAND
#endif

CScriptThread::CScriptThread (size_t depthLimitBytes)
    : juce::Thread ("Scripts", stackBytes), depthLimit (juce::jlimit ((size_t) 1024 * 1024, stackBytes / 2, depthLimitBytes))
{
    startThread();
}

CScriptThread::~CScriptThread()
{
    signalThreadShouldExit();
    workReady.signal();
    stopThread (-1);
}

bool CScriptThread::perform (juce::JavascriptEngine& engine, const std::function<void()>& work)
{
    if (juce::Thread::getCurrentThreadId() == getThreadId())
    {
        {
            const juce::ScopedLock sl (activeLock);
            activeEngines.add (&engine);
        }
        work();
        {
            const juce::ScopedLock sl (activeLock);
            activeEngines.removeFirstMatchingValue (&engine);
        }
        return ! depthExceeded.load();
    }

    const juce::ScopedLock caller (callerLock);
    {
        const juce::ScopedLock sl (activeLock);
        activeEngines.add (&engine);
    }
    depthExceeded.store (false);
    pendingWork = &work;
    workReady.signal();

    // Poll often: the deepest recursion eats about 0.1 MB of stack per millisecond, and the guard leaves
    // hundreds of megabytes between the band and the end of the stack.
    while (! workDone.wait (1))
        if (bandIsFilled.load() && bandTouched() && ! depthExceeded.exchange (true))
            stopActiveEngines();

    {
        const juce::ScopedLock sl (activeLock);
        activeEngines.clear();
    }
    return ! depthExceeded.load();
}

void CScriptThread::stopActiveEngines()
{
    const juce::ScopedLock sl (activeLock);
    for (auto* engine : activeEngines)
        engine->stop();
}

void CScriptThread::run()
{
    char top = 0;
    band = reinterpret_cast<juce::uint64*> (
        (reinterpret_cast<juce::pointer_sized_uint> (&top) - depthLimit) & ~(juce::pointer_sized_uint) 7);

    for (;;)
    {
        workReady.wait (-1);
        if (threadShouldExit())
            return;

        if (! bandIsFilled.load())
        {
            fillBand();
            bandIsFilled.store (true);
        }

        (*pendingWork)();
        pendingWork = nullptr;

        if (bandTouched())
        {
            bandIsFilled.store (false);
            fillBand();
            bandIsFilled.store (true);
        }
        workDone.signal();
    }
}

TAVLO_NO_SANITIZE_STACK_BAND void CScriptThread::fillBand()
{
    auto* words = reinterpret_cast<volatile juce::uint64*> (band);
    for (size_t i = 0; i < bandWords; ++i)
        words[i] = bandPattern;
}

TAVLO_NO_SANITIZE_STACK_BAND bool CScriptThread::bandTouched() const
{
    auto* words = reinterpret_cast<volatile const juce::uint64*> (band);
    for (size_t i = 0; i < bandWords; ++i)
        if (words[i] != bandPattern)
            return true;
    return false;
}
