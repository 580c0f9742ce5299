#pragma once

#include "CDMXInterface.h"

#include <memory>

// Base of the network outputs: the UDP socket they send from, bound to a local adapter, which the render
// thread's send and the message thread's bind and close share; and a sequence number per universe.
class CUDPDMXInterface : public CDMXInterface
{
public:
    CUDPDMXInterface();
    ~CUDPDMXInterface() override;

    void close();

    juce::String getAdapter() const { return adapter; }

    // Why the last bind failed, for the settings pages; empty after a successful one.
    juce::String getLastError() const { return bindError; }

protected:
    // A socket with port reuse, bound to the port on the adapter's address (empty: all local addresses);
    // null when the bind fails, with the reason in bindError. adapterHostOrder receives the adapter's
    // address (0 for all).
    std::unique_ptr<juce::DatagramSocket> openSocket (int port, const juce::String& adapterAddress,
                                                     bool enableBroadcast, juce::uint32& adapterHostOrder);

    // Sends from the bound socket from now on and counts the output as connected.
    void installSocket (std::unique_ptr<juce::DatagramSocket> bound, const juce::String& adapterAddress);

    // The universe's sequence number for its next packet; the one after it is taken next time.
    juce::uint8 takeSequence (int universeIndex);

    // With socketLock held and a socket bound. Never blocks the render thread: a full send buffer fails
    // the send, and the tick offers the universe again.
    bool sendDatagram (const void* data, size_t size, juce::uint32 hostOrderAddress, int port);

    // Guards the socket between the render thread's send and the message thread's bind and close. Held
    // only for short, non-blocking work on either side.
    juce::CriticalSection socketLock;
    // Shared so that a discovery running on another thread keeps the object alive when the message thread
    // closes or re-binds meanwhile; the close shuts it down, which ends the discovery's wait.
    std::shared_ptr<juce::DatagramSocket> socket;

    juce::String whyNotConnected() const override;

    juce::String adapter;
    juce::String bindError;

private:
    // Touched only by send.
    juce::uint8 sequenceNumbers[numUniverses] {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CUDPDMXInterface)
};
