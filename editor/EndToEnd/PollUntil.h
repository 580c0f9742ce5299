#pragma once

#include "TestDeadline.h"

#include <juce_core/juce_core.h>

#include <functional>

// Looks at the condition every few milliseconds until it holds, for as long as only a hang takes; returns
// the condition.
inline bool pollUntil (const std::function<bool()>& condition, int timeoutMs = TestDeadline::hangMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    for (;;)
    {
        if (condition())
            return true;
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::Thread::sleep (10);
    }
}
