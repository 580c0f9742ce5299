/*
 * Bounds a quit with one detached thread: the first start sleeps for the timeout, then prints the
 * stage last given to setStage and ends the process at once with status 1, skipping exit handlers
 * and destructors.
 */
#include "CQuitWatchdog.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

void CQuitWatchdog::start (int timeoutMs, const char* stage)
{
    static std::atomic<bool> started { false };
    // Set before the check, so a later call only changes the stage the message names; the first
    // call's timeout stands.
    setStage (stage);
    if (started.exchange (true))
        return;
    // Detached: the process normally ends before it wakes, and then it ends with the process.
    std::thread ([timeoutMs]
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (timeoutMs));
        std::fprintf (stderr, "TavloDMX: quitting did not finish in %d ms while %s; the console ends without it.\n",
                      timeoutMs, currentStage().load());
        std::fflush (stderr);
        std::_Exit (1);
    }).detach();
}

void CQuitWatchdog::setStage (const char* stage)
{
    currentStage().store (stage);
}

std::atomic<const char*>& CQuitWatchdog::currentStage()
{
    static std::atomic<const char*> stage { "quitting" };
    return stage;
}
