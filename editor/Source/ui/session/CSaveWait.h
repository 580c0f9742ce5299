#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Waits on the message thread for a save that takes long (a stalled disk, a hung share) without holding
// the window: the message loop keeps running, so the window paints and a stop request is handled, while a
// box says what is being saved and lets the operator stop waiting. Goes through a replaceable handler so
// that tests answer it; the console shows the box its shell hands over (CSessionShell).
class CSaveWait
{
public:
    // Runs the message loop until done() holds (true) or the operator stops waiting (false). saving names
    // the save waited for: "Saving <what> ...", then its file.
    using Handler = std::function<bool (const juce::String& saving, const std::function<bool()>& done)>;

    // Message thread. True once done() holds; false when the operator stopped waiting, or when the console
    // is quitting (what waited should not go on then).
    static bool waitUntil (const juce::String& saving, const std::function<bool()>& done);
    // An empty handler restores the box.
    static void setHandler (Handler newHandler);

private:
    static Handler& handler();
};
