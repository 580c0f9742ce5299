#pragma once

#include "CJobThread.h"

#include <juce_core/juce_core.h>

// Frees large parsed values (a whole project's JSON is a million small objects) on a thread of its own, so
// that the message thread does not spend a fifth of an open on freeing memory. Only values that nothing
// else changes may be handed over: their reference counts are atomic, so parts still held elsewhere
// simply stay alive. What was freed is handed back to the system. The destructor waits until everything
// handed over is freed.
class CBackgroundRelease
{
public:
    CBackgroundRelease() = default;
    ~CBackgroundRelease();

    void release (juce::var&& value);
    void waitForAll();

private:
    CJobThread worker { "Release" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CBackgroundRelease)
};
