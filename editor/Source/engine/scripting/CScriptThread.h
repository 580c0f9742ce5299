#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

// Runs script work on one thread with a large stack while the caller waits, and watches it from the
// caller's thread. The JavaScript interpreter has no recursion limit and recurses on the native stack for
// every script call, so an endless recursion would otherwise crash the process: the caller watches a band
// of stack memory far below the work's starting point, and once the work's frames reach it, every engine
// taking part is stopped and the interpreter unwinds with an error at its next statement. The caller also
// watches the process's memory, and stops the scripts once they have grown it by more than the memory
// limit (memoryLimitBytes unless a test set a smaller one).
//
// Native functions run on the script thread. What must happen on the caller's thread (the message thread
// owns the show) goes through callOnCaller: the waiting caller runs it, and may run scripts again from
// inside it, which the script thread serves in turn.
//
// Shared by the global script engine and every controller: hold it through a SharedResourcePointer.
class CScriptThread : private juce::Thread
{
public:
    // Stack depth a script may use before it is stopped, and the stack reserved for the thread (address
    // space only: pages are committed as they are touched).
    static constexpr size_t defaultDepthLimitBytes = (size_t) 32 * 1024 * 1024;
    static constexpr size_t stackBytes = (size_t) 512 * 1024 * 1024;
    // Growth of the process's resident memory during one outside call that stops the scripts.
    static constexpr juce::int64 memoryLimitBytes = (juce::int64) 512 * 1024 * 1024;

    // A smaller depth limit is for tests, which reach it quickly however slow the build.
    explicit CScriptThread (size_t depthLimitBytes = getDefaultDepthLimit());
    ~CScriptThread() override;

    // For tests: the depth limit of script threads made from now on; 0 restores the default.
    static void setDefaultDepthLimit (size_t bytes);
    static size_t getDefaultDepthLimit();
    // For tests: the memory limit of every script thread; 0 restores memoryLimitBytes.
    static void setMemoryLimit (juce::int64 bytes);
    static juce::int64 getMemoryLimit();

    // Runs the work on the script thread and returns when it has finished. The engine (may be null) is the
    // one the work runs scripts in. Calls from the script thread itself (a script whose native call runs
    // another script) run at once. Fails with the reason when the guard stopped the work (too deep, too
    // much memory, or a native function's refusal through stopCurrentScripts).
    juce::Result perform (juce::JavascriptEngine* engine, const std::function<void()>& work);

    // Runs a script in the engine on the script thread; the guard's reason replaces JUCE's error when the
    // guard stopped it.
    juce::Result run (juce::JavascriptEngine& engine, const std::function<juce::Result()>& work);

    // True for a script that was stopped rather than failed: out of time, memory or stack, or stopped by
    // a checked native. Such a script would cost as much again if it ran again unchanged.
    static bool wasStopped (const juce::Result& result);
    // Hands freed memory back to the system after the values of a stopped script went.
    static void giveMemoryBack();

    // From a native function on a script thread: runs the job on the thread waiting for the script and
    // returns when it has finished. On any other thread the job runs at once.
    static void callOnCaller (const std::function<void()>& job);
    // From a native function on a script thread: stops every script taking part with the reason, which
    // perform returns. Does nothing on other threads.
    static void stopCurrentScripts (const juce::String& reason);

    // True for a script stopped at the end of its time.
    static bool ranOutOfTime (const juce::Result& result);

    // What a caller waiting on its thread does between its looks at the script (the console hears its safety
    // keys there), but only while a WaitChoresScope lives on that thread: a point where the caller's own work
    // stands whole, such as the try of a controller's code, so that the chore may change the show. Set and run
    // on the message thread; an empty function for none.
    static void setWaitChore (std::function<void()> chore);

    class WaitChoresScope
    {
    public:
        WaitChoresScope();
        ~WaitChoresScope();

    private:
        JUCE_DECLARE_NON_COPYABLE (WaitChoresScope)
    };

    static juce::String getDepthErrorText() { return "Script stopped: function calls nested too deep"; }
    static juce::String getMemoryErrorText();

private:
    struct Request
    {
        const std::function<void()>* work = nullptr;
        bool done = false;
    };

    void run() override;
    // Script thread: runs what the caller hands over until the awaited request is done.
    void serve (Request& awaited);
    void runOnCaller (const std::function<void()>& job);
    // Caller's thread, in a wait: the chore, when this thread is in a WaitChoresScope and not already in it.
    static void doWaitChore();
    void fillBand();
    bool bandTouched() const;
    void stop (const juce::String& reason);
    static juce::int64 residentBytes();

    juce::CriticalSection callerLock;     // one outside caller at a time (it may re-enter from a job)
    juce::CriticalSection activeLock;     // guards activeEngines and stopReason against the watcher
    juce::Array<juce::JavascriptEngine*> activeEngines;
    juce::String stopReason;
    int performDepth = 0;                 // caller side nesting; the outermost one resets the guard
    juce::int64 memoryAtStart = 0;

    std::mutex handOverLock;
    std::condition_variable handedOver;
    Request* forScript = nullptr;
    Request* forCaller = nullptr;
    bool exiting = false;

    std::atomic<bool> bandIsFilled { false };
    const size_t depthLimit;
    juce::uint64* band = nullptr;         // inside the script thread's own stack
    static constexpr size_t bandWords = 8192;

    static std::atomic<size_t> defaultDepthLimit;
    static std::atomic<juce::int64> memoryLimit;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CScriptThread)
};
