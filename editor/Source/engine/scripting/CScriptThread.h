#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>

// Runs script work on one thread with a large stack while the caller waits, and stops a script whose
// calls nest too deep before they exhaust that stack. The JavaScript interpreter has no recursion limit
// and recurses on the native stack for every script call, so an endless recursion would otherwise crash
// the process. The caller's thread watches a band of stack memory far below the work's starting point:
// once the work's frames reach it, every engine taking part is stopped, and the interpreter unwinds with
// an error at its next call.
//
// Shared by the global script engine and every controller: hold it through a SharedResourcePointer.
class CScriptThread : private juce::Thread
{
public:
    // Stack depth a script may use before it is stopped, and the stack reserved for the thread (address
    // space only: pages are committed as they are touched).
    static constexpr size_t defaultDepthLimitBytes = (size_t) 32 * 1024 * 1024;
    static constexpr size_t stackBytes = (size_t) 512 * 1024 * 1024;

    // A smaller depth limit is for tests, which reach it quickly however slow the build.
    explicit CScriptThread (size_t depthLimitBytes = defaultDepthLimitBytes);
    ~CScriptThread() override;

    // Runs the work on the script thread and returns when it has finished. The engine is the one the
    // work runs scripts in. Calls from the script thread itself (a script whose native call runs another
    // script) run at once. Returns false when the depth guard stopped the work.
    bool perform (juce::JavascriptEngine& engine, const std::function<void()>& work);

    static juce::String getDepthErrorText() { return "Script stopped: function calls nested too deep"; }

private:
    void run() override;
    void fillBand();
    bool bandTouched() const;
    void stopActiveEngines();

    juce::CriticalSection callerLock;     // one outside caller at a time
    juce::CriticalSection activeLock;     // guards activeEngines against the watching caller
    juce::Array<juce::JavascriptEngine*> activeEngines;

    const std::function<void()>* pendingWork = nullptr;
    juce::WaitableEvent workReady, workDone;
    std::atomic<bool> depthExceeded { false };
    std::atomic<bool> bandIsFilled { false };

    const size_t depthLimit;
    juce::uint64* band = nullptr;         // inside the script thread's own stack
    static constexpr size_t bandWords = 8192;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CScriptThread)
};
