#pragma once

#include <juce_core/juce_core.h>

#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// Stands in for an E1.31 receiver of one universe: joined to the universe's multicast group on one
// interface (loopback unless told otherwise) and bound to that group's address, so it hears only packets
// sent to that group through that interface. Only inside a private network namespace, where multicast
// cannot leave the machine.
class SACNTestReceiver
{
public:
    struct Packet
    {
        std::vector<juce::uint8> bytes;
        juce::String from;

        int at (size_t offset) const { return offset < bytes.size() ? bytes[offset] : -1; }
        int sequence() const { return at (111); }
        int priority() const { return at (108); }
        int universeNumber() const { return at (113) < 0 ? -1 : at (113) * 256 + at (114); }
        // Channel 1..512.
        int channel (int c) const { return at ((size_t) (125 + c)); }
    };

    explicit SACNTestReceiver (int universeNumber, const char* interfaceAddress = "127.0.0.1")
    {
        group = "239.255.0." + juce::String (universeNumber);
        fd = ::socket (AF_INET, SOCK_DGRAM, 0);
        if (fd < 0)
            return;

        const int yes = 1;
        ::setsockopt (fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof (yes));
        // Only the groups this socket joined, on the interface it joined them: not every group of the host.
        const int no = 0;
        ::setsockopt (fd, IPPROTO_IP, IP_MULTICAST_ALL, &no, sizeof (no));

        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons (5568);
        inet_pton (AF_INET, group.toRawUTF8(), &address.sin_addr);

        ip_mreq membership {};
        membership.imr_multiaddr = address.sin_addr;
        inet_pton (AF_INET, interfaceAddress, &membership.imr_interface);

        joined = ::bind (fd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) == 0
                 && ::setsockopt (fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof (membership)) == 0;
    }

    ~SACNTestReceiver()
    {
        if (fd >= 0)
            ::close (fd);
    }

    bool isJoined() const { return joined; }
    juce::String getGroup() const { return group; }

    // Waits for one datagram; an empty packet when none came within the time.
    Packet receive (int timeoutMs = 2000)
    {
        Packet packet;
        pollfd entry { fd, POLLIN, 0 };
        if (fd < 0 || ::poll (&entry, 1, timeoutMs) != 1)
            return packet;

        juce::uint8 buffer[2048];
        sockaddr_in sender {};
        socklen_t senderSize = sizeof (sender);
        const auto n = ::recvfrom (fd, buffer, sizeof (buffer), MSG_DONTWAIT, reinterpret_cast<sockaddr*> (&sender), &senderSize);
        if (n > 0)
        {
            packet.bytes.assign (buffer, buffer + n);
            char text[INET_ADDRSTRLEN] {};
            inet_ntop (AF_INET, &sender.sin_addr, text, sizeof (text));
            packet.from = text;
        }
        return packet;
    }

    // Everything that arrives until the line stays quiet for quietMs.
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

private:
    juce::String group;
    int fd = -1;
    bool joined = false;

    JUCE_DECLARE_NON_COPYABLE (SACNTestReceiver)
};
