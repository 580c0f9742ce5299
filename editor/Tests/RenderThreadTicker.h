#pragma once

#include "CEngine.h"

#include <atomic>
#include <thread>

// A render thread for threaded tests: marks the engine dirty and ticks it one render period further on
// each round, as fast as it can, until stopped. It can run far ahead of a test's own clock (thousands of
// periods while the test thread works), so a test that renders after it must render later than
// `stop()` says, or its tick goes back in time and sees fades that have not started yet.
class RenderThreadTicker
{
public:
    RenderThreadTicker (CEngine& engineToTick, juce::int64 startMs)
        : engine (engineToTick), lastTickMs (startMs)
    {
        thread = std::thread ([this]
        {
            auto now = lastTickMs.load();
            while (! stopping.load())
            {
                engine.markDirty();
                engine.tick (now += CEngine::renderPeriodMs);
                lastTickMs.store (now);
            }
        });
    }

    ~RenderThreadTicker() { stop(); }

    // Stops the thread and returns the time of its last tick.
    juce::int64 stop()
    {
        stopping.store (true);
        if (thread.joinable())
            thread.join();
        return lastTickMs.load();
    }

private:
    CEngine& engine;
    std::atomic<juce::int64> lastTickMs;
    std::atomic<bool> stopping { false };
    std::thread thread;
};
