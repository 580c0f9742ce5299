#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// Stands in for an Art-Net node: listens on port 6454 of the given loopback address, where the console
// under test sends.
class ArtNetTestListener
{
public:
    struct Packet
    {
        std::vector<juce::uint8> bytes;

        int sequence() const { return bytes.size() > 12 ? bytes[12] : -1; }
        int universe() const { return bytes.size() > 14 ? bytes[14] : -1; }
        // Channel 1..512.
        int channel (int c) const { return (size_t) (17 + c) < bytes.size() ? bytes[(size_t) (17 + c)] : -1; }
    };

    explicit ArtNetTestListener (const juce::String& address)
    {
        // Another program may hold port 6454 on all addresses; datagrams to this address still come here,
        // to the socket bound to it alone.
        socket.setEnablePortReuse (true);
        bound = socket.bindToPort (6454, address);
    }

    bool isBound() const { return bound; }

    // Waits for one datagram; an empty packet when none came within the time.
    Packet receive (int timeoutMs = 2000)
    {
        Packet packet;
        if (socket.waitUntilReady (true, timeoutMs) != 1)
            return packet;

        juce::uint8 buffer[2048];
        const int n = socket.read (buffer, (int) sizeof (buffer), false);
        if (n > 0)
            packet.bytes.assign (buffer, buffer + n);
        return packet;
    }

    // Everything that arrives until the line stays quiet for quietMs. Loopback delivers at once, so a
    // short quiet time only guards against a busy machine.
    std::vector<Packet> collect (int quietMs = 100)
    {
        std::vector<Packet> packets;
        for (;;)
        {
            auto packet = receive (quietMs);
            if (packet.bytes.empty())
                return packets;
            packets.push_back (std::move (packet));
        }
    }

    // The universes (0..7) of the collected packets, in arrival order.
    static std::vector<int> universesOf (const std::vector<Packet>& packets)
    {
        std::vector<int> universes;
        for (auto& p : packets)
            universes.push_back (p.universe());
        return universes;
    }

private:
    juce::DatagramSocket socket { false };
    bool bound = false;
};
