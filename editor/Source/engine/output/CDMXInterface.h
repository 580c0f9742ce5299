#pragma once

#include "TavloConstants.h"

#include <juce_core/juce_core.h>

#include <atomic>

// Base of the DMX outputs. The render thread calls send for a universe that changed, or for a keep-alive;
// the message thread enables, binds and closes.
class CDMXInterface
{
public:
    CDMXInterface();
    virtual ~CDMXInterface();

    // block holds the universe's 512 channel values; universeIndex is 0..7. Called on the render thread.
    virtual bool send (const juce::uint8* block, int universeIndex) = 0;
    virtual bool fromJSON (juce::var settings);
    virtual void toJSON (juce::DynamicObject* settings);

    bool isEnabled() const { return enabled.load(); }
    void setEnabled (bool shouldBeEnabled);

    bool isConnected() const { return connected.load(); }
    void setConnected (bool isNowConnected);

    // Whether the render tick hands universes to this output: enabled and connected.
    bool isSending() const { return isEnabled() && isConnected(); }

    // Why no packets leave this output, in a few words for the settings pages: "disabled", what its
    // configuration lacks, or the system's reason for the last failed send. Empty while packets leave (or
    // would, once a universe is handed over). Called on the message thread.
    juce::String whyNotSending() const;

    bool wantsKeepAlive() const { return keepAlive; }

    // Wall-clock milliseconds of the last successful send of a universe; 0 when never.
    juce::int64 getLastSendTime (int universeIndex) const;

    // The render tick hands its clock over before it sends, so that the send times it compares against
    // come from the same clock as its own.
    void setSendClock (juce::int64 nowMs) { sendClockMs.store (nowMs); }

    // True once after the output became enabled and connected: it has to receive every patched universe,
    // not only those that change later. Called by the render tick.
    bool takeRefreshRequest() { return refreshRequested.exchange (false); }

protected:
    // Records a successful send of the universe at the time of the current tick.
    void recordSend (int universeIndex);

    // The next tick hands over every patched universe, as after connecting.
    void requestRefresh() { refreshRequested.store (true); }

    // The outcome of a send: the system's error number, or 0 when the packet left. Any thread.
    void recordSendResult (int errorNumber);
    // Forgets a failed send, for a new socket, port or destination whose sends are still to come.
    void clearSendFailure() { lastSendError.store (0); }

    // Why an enabled output is not connected.
    virtual juce::String whyNotConnected() const { return "not connected"; }
    // What a connected output still lacks before its packets can leave; empty when nothing.
    virtual juce::String whatIsMissing() const { return {}; }

    bool keepAlive = false;

private:
    std::atomic<bool> enabled { false };
    std::atomic<bool> connected { false };
    std::atomic<bool> refreshRequested { false };
    std::atomic<juce::int64> sendClockMs { 0 };
    std::atomic<int> lastSendError { 0 };
    // Fixed slots rather than a map: the render thread writes them without allocating.
    std::atomic<juce::int64> lastSendTimes[numUniverses] {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CDMXInterface)
};
