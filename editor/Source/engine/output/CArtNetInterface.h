#pragma once

#include "CHostResolver.h"
#include "CUDPDMXInterface.h"

#include <optional>

// Art-Net output: one ArtDmx packet per universe handed over, sent from a UDP socket bound to a chosen
// local adapter to a destination kept in the per-user settings; ArtPoll discovery finds a node to send to.
class CArtNetInterface : public CUDPDMXInterface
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

    // Closes, then binds port 6454 on the adapter's address (empty: all local addresses). Returns whether
    // the interface is now connected.
    bool bind (const juce::String& adapterAddress);

    // Polls by broadcast and returns the address of the first node that replies, or the empty text.
    // Blocks the calling thread for at most five seconds.
    juce::String discover();

    // The bound socket, for a discovery on another thread (discoverOn); null when not bound.
    std::shared_ptr<juce::DatagramSocket> shareSocket();
    // The discovery itself, on a socket bound to the Art-Net port. It touches no interface, so that it may
    // outlive one; a close or re-bind meanwhile shuts the socket down, and it returns the empty text.
    static juce::String discoverOn (juce::DatagramSocket& pollSocket);

    // Also stored as the per-user default for new projects.
    void setAddress (const juce::String& address);
    juce::String getAddress() const { return destination; }

    bool send (const juce::uint8* block, int universeIndex) override;
    bool fromJSON (juce::var settings) override;
    void toJSON (juce::DynamicObject* settings) override;

    // The "artnet" section of a project's settings, as read; nothing when there is no such section.
    struct Settings
    {
        bool enabled = false;
        juce::String adapter;
        juce::String address;
    };
    static std::optional<Settings> readSettings (const juce::var& settings);

protected:
    juce::String whatIsMissing() const override;

private:
    // Takes the destination text; a name is resolved off the message and render threads.
    void setDestination (const juce::String& address);

    CHostResolver resolver;
    juce::String destination;

    // Touched only by send.
    juce::uint8 packet[packetSize] {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CArtNetInterface)
};
