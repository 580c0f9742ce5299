#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// What the session's code asks of the application's shell: a notice to the operator and the box that shows a
// save being waited for. The shell hands its own at start (CApplication, the tests' start); the session's
// code never reaches the windows otherwise. Without one, a notice goes nowhere and a wait runs the message
// loop without a box.
class CSessionShell
{
public:
    virtual ~CSessionShell() = default;

    // A warning the operator reads when they can (a save that could not keep the replaced file's owner).
    virtual void showWarning (const juce::String& message) = 0;
    // Runs the message loop with the box up until done() holds (true) or the operator stops waiting (false).
    virtual bool runSavingBox (const juce::String& saving, const std::function<bool()>& done) = 0;

    // The shell's own, from now on; null hands none. It must outlive every use.
    static void handOver (CSessionShell* shell);
    static CSessionShell* get();
};
