#pragma once

#include <juce_events/juce_events.h>

#include <functional>

// Gathers a view's refresh requests and runs its refresh once, at most one interval after the first request
// that found none waiting: a burst of notifications (every render tick, several sources) costs one refresh,
// at most 1000 / interval times a second, and a change still shows within the interval.
class CCoalescedRefresh : private juce::Timer
{
public:
    // Ten refreshes a second, the fixture list's rate: faster ones only cost the message thread wake-ups.
    static constexpr int defaultIntervalMs = 100;

    explicit CCoalescedRefresh (std::function<void()> refreshToRun, int intervalMs = defaultIntervalMs);
    ~CCoalescedRefresh() override;

    void request();
    bool isPending() const { return isTimerRunning(); }
    // Drops a waiting request, as when the view refreshes now for another reason.
    void cancel() { stopTimer(); }

private:
    void timerCallback() override;

    std::function<void()> refresh;
    int interval;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CCoalescedRefresh)
};
