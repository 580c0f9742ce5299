#pragma once

#include "CDMXInterface.h"

#include <memory>

// Art-Net output: one ArtDmx packet per universe handed over, sent from a UDP socket bound to a chosen
// local adapter to a destination kept in the per-user settings; ArtPoll discovery finds a node to send to.
class CArtNetInterface : public CDMXInterface
{
public:
    static constexpr int port = 6454;
    static constexpr int packetSize = 530;
    static constexpr int pollSize = 14;
    static constexpr int pollReplyReadSize = 172;
    static constexpr int discoveryTimeoutMs = 5000;
    // Bounds the emptying of the socket before a poll, so that a flood cannot hold discovery.
    static constexpr int maxStaleDatagrams = 1000;

    CArtNetInterface();
    ~CArtNetInterface() override;

    // Closes, then binds port 6454 on the adapter's address (empty: all local addresses). Returns whether
    // the interface is now connected.
    bool bind (const juce::String& adapterAddress);
    void close();

    // Polls by broadcast and returns the address of the first node that replies, or the empty text.
    // Blocks the calling thread for at most five seconds.
    juce::String discover();

    // Also stored as the per-user default for new projects.
    void setAddress (const juce::String& address);
    juce::String getAddress() const { return destination; }
    juce::String getAdapter() const { return adapter; }

    bool send (const juce::uint8* block, int universeIndex) override;
    bool fromJSON (juce::var settings) override;
    void toJSON (juce::DynamicObject* settings) override;

private:
    // Takes the destination text and resolves it here, on the message thread, so that a send never waits
    // for a name lookup.
    void setDestination (const juce::String& address);

    // Guards the socket and the resolved destination between the render thread's send and the message
    // thread's bind, close and address changes. Held only for short, non-blocking work on either side.
    juce::CriticalSection socketLock;
    std::unique_ptr<juce::DatagramSocket> socket;
    juce::uint32 destinationIPv4 = 0; // host byte order
    bool destinationResolved = false;

    juce::String destination;
    juce::String adapter;

    // Touched only by send.
    juce::uint8 packet[packetSize] {};
    juce::uint8 sequenceNumbers[numUniverses] {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CArtNetInterface)
};
