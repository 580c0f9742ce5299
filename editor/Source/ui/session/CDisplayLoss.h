#pragma once

#include "CSessionEnd.h"

#include <juce_core/juce_core.h>

#include <functional>

// The X display going away (a logout, a display server that stops or crashes, a dropped ssh -X session)
// ends the console: Xlib calls its I/O error handler and ends the process when it returns, and JUCE's own
// handler keeps nothing. The console's handler, put in place after JUCE's, keeps a changed show in its
// auto-saved copy first and says so on the error output as a stop request does, then ends the process. It
// runs inside Xlib: it makes no X call and runs no message loop (the copy is made without the window and
// written on the saver's worker, waited for a bounded time).
class CDisplayLoss
{
public:
    // How long a copy held back by a stalled backup disk is waited for.
    static constexpr int copyTimeoutMs = 10000;

    // Message thread, once JUCE has opened the display: from then on a lost display calls whenLost, which
    // keeps what is to keep and returns the exit status, and then the process ends. False when Xlib could
    // not be reached (no display was opened).
    static bool watch (std::function<int()> whenLost);
    // Once whatever watch was given has gone (the application object at the end): a lost display from now on
    // only ends the process with the status.
    static void stopWatching (int exitStatus);
    // What keeps the open show's changes once the display named has gone, for at most the time given, and
    // words it (CSessionEnd::keepAtDisplayLoss); settled: the console is quitting and has settled them.
    using Keeper = std::function<CSessionEnd::Kept (const juce::String& displayName, int timeoutMs, bool settled)>;
    // Keeps the changes of the open show through keep, then says that the display went away, naming the show,
    // and where they went (nothing to keep when no show is open, keep then being empty, or when settled);
    // returns the exit status: 0 kept or nothing to keep, 1 not kept. statusWithoutShow is the status when
    // there is nothing to keep.
    static int keepChanges (const Keeper& keep, const juce::String& displayName, int statusWithoutShow,
                            bool settled = false);

private:
    CDisplayLoss() = delete;
};
