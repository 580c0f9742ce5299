#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

// Base of the DMX outputs. The render thread calls send for a universe that changed, or for a keep-alive;
// the message thread enables, binds and closes.
class CDMXInterface
{
public:
    CDMXInterface();
    virtual ~CDMXInterface();

    // block holds the universe's 512 channel values; universeIndex is 0..7.
    virtual bool send (const juce::uint8* block, int universeIndex) = 0;
    virtual bool fromJSON (juce::var settings);
    virtual void toJSON (juce::DynamicObject* settings);

    bool isEnabled() const { return enabled.load(); }
    void setEnabled (bool shouldBeEnabled) { enabled.store (shouldBeEnabled); }

    bool isConnected() const { return connected.load(); }
    void setConnected (bool isNowConnected);

    bool wantsKeepAlive() const { return keepAlive; }

    // Wall-clock milliseconds of the last successful send of a universe; 0 when never.
    juce::int64 getLastSendTime (int universeIndex) const;

protected:
    void setLastSendTime (int universeIndex, juce::int64 timeMs);

    bool keepAlive = false;

private:
    std::atomic<bool> enabled { false };
    std::atomic<bool> connected { false };
    juce::HashMap<int, juce::int64, juce::DefaultHashFunctions, juce::CriticalSection> lastSendTimes { 101 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CDMXInterface)
};
