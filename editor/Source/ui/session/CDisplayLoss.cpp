#include "CDisplayLoss.h"

#include "CErrorOutput.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <unistd.h>

namespace
{
using IOErrorHandler = int (*) (void* display);
using SetIOErrorHandler = IOErrorHandler (*) (IOErrorHandler);

std::function<int()>& whenLost()
{
    static std::function<int()> f;
    return f;
}

int onDisplayLost (void*)
{
    // Once: a second thread that finds the connection broken waits for the first to end the process.
    static std::atomic<bool> handling { false };
    if (handling.exchange (true))
        for (;;)
            ::pause();
    const int status = whenLost() ? whenLost()() : 1;
    std::fflush (stderr);
    // Xlib would end the process with exit() once this returns, running the destructors of a console whose
    // display is gone: it ends here, with the status.
    std::_Exit (status);
}
} // namespace

bool CDisplayLoss::watch (std::function<int()> lost)
{
    // The Xlib that JUCE loaded, not a second copy: its handler is the one Xlib calls.
    void* xlib = ::dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (xlib == nullptr)
        return false;
    const auto setHandler = reinterpret_cast<SetIOErrorHandler> (::dlsym (xlib, "XSetIOErrorHandler"));
    ::dlclose (xlib);
    if (setHandler == nullptr)
        return false;
    whenLost() = std::move (lost);
    setHandler (onDisplayLost);
    return true;
}

void CDisplayLoss::stopWatching (int exitStatus)
{
    whenLost() = [exitStatus] { return exitStatus; };
}

int CDisplayLoss::keepChanges (const Keeper& keep, const juce::String& displayName, int statusWithoutShow, bool settled)
{
    if (! keep)
    {
        CErrorOutput::say (CSessionEndWords::displayWentAway (displayName));
        return statusWithoutShow;
    }
    const auto saved = keep (displayName, copyTimeoutMs, settled);
    CErrorOutput::say (saved.report);
    if (settled)
        return statusWithoutShow;
    return saved.outcome == CSessionEnd::Kept::notKept ? 1 : 0;
}
