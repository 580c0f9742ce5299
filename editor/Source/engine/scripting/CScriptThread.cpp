#include "CScriptThread.h"

#include <juce_events/juce_events.h>

#include <chrono>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

namespace
{
constexpr juce::uint64 bandPattern = 0x5ca1ab1e0ddba11ull;

// The script thread that runs on this thread, if any: native functions find their guard through it.
thread_local CScriptThread* currentScriptThread = nullptr;

// WaitChoresScopes open on this thread, and whether the chore runs now (what it does may run a script, whose
// wait must not start the chore again).
thread_local int waitChoresScopes = 0;
thread_local bool inWaitChore = false;
thread_local juce::uint32 lastWaitChoreMs = 0;
// A look at the chore's work costs a system call: a few times per render tick is soon enough.
constexpr juce::uint32 waitChoreIntervalMs = 4;

std::function<void()>& waitChore()
{
    static std::function<void()> chore;
    return chore;
}
} // namespace

// The band lies in the script thread's stack: the sanitizers must not treat reading or refilling it
// while frames come and go as errors, since touching it is the whole point.
#if defined(__clang__) || defined(__GNUC__)
 #define TAVLO_NO_SANITIZE_STACK_BAND __attribute__ ((no_sanitize ("address", "thread")))
#else
 #define TAVLO_NO_SANITIZE_STACK_BAND
#endif

std::atomic<size_t> CScriptThread::defaultDepthLimit { 0 };

void CScriptThread::setDefaultDepthLimit (size_t bytes) { defaultDepthLimit.store (bytes); }

size_t CScriptThread::getDefaultDepthLimit()
{
    const auto bytes = defaultDepthLimit.load();
    return bytes > 0 ? bytes : defaultDepthLimitBytes;
}

std::atomic<juce::int64> CScriptThread::memoryLimit { 0 };

void CScriptThread::setMemoryLimit (juce::int64 bytes) { memoryLimit.store (bytes); }

juce::int64 CScriptThread::getMemoryLimit()
{
    const auto bytes = memoryLimit.load();
    return bytes > 0 ? bytes : memoryLimitBytes;
}

juce::String CScriptThread::getMemoryErrorText()
{
    return "Script stopped: it took more than " + juce::String (getMemoryLimit() / (1024 * 1024)) + " MB of memory";
}

CScriptThread::CScriptThread (size_t depthLimitBytes)
    : juce::Thread ("Scripts", stackBytes), depthLimit (juce::jlimit ((size_t) 1024 * 1024, stackBytes / 2, depthLimitBytes))
{
    startThread();
}

CScriptThread::~CScriptThread()
{
    {
        const std::lock_guard<std::mutex> l (handOverLock);
        exiting = true;
    }
    handedOver.notify_all();
    stopThread (-1);
}

juce::Result CScriptThread::perform (juce::JavascriptEngine* engine, const std::function<void()>& work)
{
    auto outcome = [this]
    {
        const juce::ScopedLock sl (activeLock);
        return stopReason.isEmpty() ? juce::Result::ok() : juce::Result::fail (stopReason);
    };

    if (currentScriptThread == this)
    {
        {
            const juce::ScopedLock sl (activeLock);
            activeEngines.add (engine);
        }
        work();
        {
            const juce::ScopedLock sl (activeLock);
            activeEngines.removeFirstMatchingValue (engine);
        }
        return outcome();
    }

    const juce::ScopedLock caller (callerLock);
    {
        const juce::ScopedLock sl (activeLock);
        if (performDepth++ == 0)
        {
            stopReason.clear();
            memoryAtStart = residentBytes();
        }
        activeEngines.add (engine);
    }

    Request request { &work };
    {
        const std::lock_guard<std::mutex> l (handOverLock);
        forScript = &request;
    }
    handedOver.notify_all();

    // Poll often: the deepest recursion eats about 0.1 MB of stack per millisecond, and the guard leaves
    // hundreds of megabytes between the band and the end of the stack.
    for (int polls = 1;; ++polls)
    {
        Request* job = nullptr;
        {
            std::unique_lock<std::mutex> l (handOverLock);
            handedOver.wait_for (l, std::chrono::milliseconds (1), [&] { return request.done || forCaller != nullptr; });
            if (request.done)
                break;
            std::swap (job, forCaller);
        }

        // Also between the jobs of a script that calls natives without pause.
        doWaitChore();

        if (job != nullptr)
        {
            (*job->work)();
            {
                const std::lock_guard<std::mutex> l (handOverLock);
                job->done = true;
            }
            handedOver.notify_all();
            continue;
        }

        if (bandIsFilled.load() && bandTouched())
            stop (getDepthErrorText());
        if (polls % 4 == 0 && residentBytes() - memoryAtStart > getMemoryLimit())
            stop (getMemoryErrorText());
    }

    {
        const juce::ScopedLock sl (activeLock);
        activeEngines.removeFirstMatchingValue (engine);
        --performDepth;
    }
    return outcome();
}

juce::Result CScriptThread::run (juce::JavascriptEngine& engine, const std::function<juce::Result()>& work)
{
    auto result = juce::Result::ok();
    const auto guard = perform (&engine, [&] { result = work(); });
    return guard.failed() ? guard : result;
}

bool CScriptThread::wasStopped (const juce::Result& result)
{
    const auto& error = result.getErrorMessage();
    return result.failed()
           && (error.startsWith ("Script stopped") || error.endsWith ("Execution timed-out") || error.endsWith ("Interrupted"));
}

bool CScriptThread::ranOutOfTime (const juce::Result& result)
{
    return result.failed() && result.getErrorMessage().endsWith ("Execution timed-out");
}

void CScriptThread::setWaitChore (std::function<void()> chore)
{
    waitChore() = std::move (chore);
}

CScriptThread::WaitChoresScope::WaitChoresScope() { ++waitChoresScopes; }

CScriptThread::WaitChoresScope::~WaitChoresScope() { --waitChoresScopes; }

void CScriptThread::doWaitChore()
{
    if (waitChoresScopes == 0 || inWaitChore || ! juce::MessageManager::existsAndIsCurrentThread())
        return;
    const auto& chore = waitChore();
    const auto now = juce::Time::getMillisecondCounter();
    if (! chore || now - lastWaitChoreMs < waitChoreIntervalMs)
        return;
    lastWaitChoreMs = now;
    inWaitChore = true;
    chore();
    inWaitChore = false;
}

void CScriptThread::giveMemoryBack()
{
   #if defined(__GLIBC__)
    malloc_trim (0);
   #endif
}

void CScriptThread::callOnCaller (const std::function<void()>& job)
{
    if (auto* thread = currentScriptThread)
        thread->runOnCaller (job);
    else
        job();
}

void CScriptThread::stopCurrentScripts (const juce::String& reason)
{
    if (auto* thread = currentScriptThread)
        thread->stop (reason);
}

void CScriptThread::runOnCaller (const std::function<void()>& job)
{
    Request request { &job };
    {
        const std::lock_guard<std::mutex> l (handOverLock);
        forCaller = &request;
    }
    handedOver.notify_all();
    serve (request);
}

void CScriptThread::stop (const juce::String& reason)
{
    const juce::ScopedLock sl (activeLock);
    if (stopReason.isEmpty())
        stopReason = reason;
    // Every time: a nested run in the same engine sets the engine's time limit anew.
    for (auto* engine : activeEngines)
        if (engine != nullptr)
            engine->stop();
}

void CScriptThread::run()
{
    currentScriptThread = this;

    char top = 0;
    band = reinterpret_cast<juce::uint64*> (
        (reinterpret_cast<juce::pointer_sized_uint> (&top) - depthLimit) & ~(juce::pointer_sized_uint) 7);

    Request never;
    serve (never);
}

void CScriptThread::serve (Request& awaited)
{
    // Only the outermost level may fill the band: deeper down, live frames may lie in it.
    const bool outermost = awaited.work == nullptr;

    for (;;)
    {
        Request* next = nullptr;
        {
            std::unique_lock<std::mutex> l (handOverLock);
            handedOver.wait (l, [&] { return awaited.done || forScript != nullptr || exiting; });
            if (awaited.done || (exiting && forScript == nullptr))
                return;
            std::swap (next, forScript);
        }

        if (outermost && ! bandIsFilled.load())
        {
            fillBand();
            bandIsFilled.store (true);
        }

        (*next->work)();

        if (outermost && bandTouched())
        {
            bandIsFilled.store (false);
            fillBand();
            bandIsFilled.store (true);
        }

        {
            const std::lock_guard<std::mutex> l (handOverLock);
            next->done = true;
        }
        handedOver.notify_all();
    }
}

juce::int64 CScriptThread::residentBytes()
{
    // The second field of statm: resident pages.
    const int fd = ::open ("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char text[128] = {};
    const auto length = ::read (fd, text, sizeof (text) - 1);
    ::close (fd);
    if (length <= 0)
        return 0;

    const char* p = text;
    while (*p != 0 && *p != ' ')
        ++p;
    if (*p == 0)
        return 0;
    juce::int64 pages = 0;
    for (++p; *p >= '0' && *p <= '9'; ++p)
        pages = pages * 10 + (*p - '0');
    return pages * (juce::int64) ::sysconf (_SC_PAGESIZE);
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
