/*
 * A timer does the coalescing: the first request arms it, and any later request waits for that
 * same run.
 */
#include "CCoalescedRefresh.h"

CCoalescedRefresh::CCoalescedRefresh (std::function<void()> refreshToRun, int intervalMs)
    : refresh (std::move (refreshToRun)), interval (intervalMs)
{
}

CCoalescedRefresh::~CCoalescedRefresh()
{
    stopTimer();
}

void CCoalescedRefresh::request()
{
    if (! isTimerRunning())
        startTimer (interval);
}

void CCoalescedRefresh::timerCallback()
{
    // Stopped before the call, so a request made by the refresh itself arms a fresh run.
    stopTimer();
    if (refresh)
        refresh();
}
