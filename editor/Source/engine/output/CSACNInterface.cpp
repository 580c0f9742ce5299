/*
 * Implements the sACN output on top of the UDP base. bind opens port 5568 on an adapter and points
 * multicast at it. send fills the one shared packet with a universe's channels, priority and next
 * sequence number, then sends it to that universe's group. The JSON methods read and write the
 * "sACN" settings section. send holds socketLock throughout, so a bind or close on another thread
 * cannot swap the socket while a packet goes out.
 */
#include "CSACNInterface.h"

#include "CHostResolver.h"
#include "JSONNumbers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace
{
// The CID comes from the first adapter's MAC; with no adapters a default-constructed address is
// used instead.
juce::MACAddress firstMACAddress()
{
    const auto addresses = juce::MACAddress::getAllAddresses();
    return addresses.isEmpty() ? juce::MACAddress() : addresses.getReference (0);
}
} // namespace

CSACNInterface::CSACNInterface() : packet (firstMACAddress()) {}

juce::String CSACNInterface::getGroupAddress (int universeIndex)
{
    return "239.255.0." + juce::String (universeIndex + 1);
}

bool CSACNInterface::bind (const juce::String& adapterAddress)
{
    // Closing first means that every failure below leaves no socket installed, and the return
    // value reports the state actually reached.
    close();

    juce::uint32 adapterHostOrder = 0;
    auto newSocket = openSocket (port, adapterAddress, false, adapterHostOrder);
    if (newSocket == nullptr)
        return isConnected();

    in_addr adapterIPv4 {};
    adapterIPv4.s_addr = htonl (adapterHostOrder);
    // IP_MULTICAST_IF takes the adapter address in network order, hence the htonl. With no adapter
    // the option is skipped and the routes pick the interface. On failure the new socket is
    // destroyed on return.
    if (adapterAddress.isNotEmpty()
        && setsockopt (newSocket->getRawSocketHandle(), IPPROTO_IP, IP_MULTICAST_IF, &adapterIPv4, sizeof (adapterIPv4)) != 0)
    {
        bindError = "Unable to send multicast through " + adapterAddress;
        return isConnected();
    }

    installSocket (std::move (newSocket), adapterAddress);
    return isConnected();
}

bool CSACNInterface::send (const juce::uint8* block, int universeIndex)
{
    if (block == nullptr || ! juce::isPositiveAndBelow (universeIndex, numUniverses))
        return false;

    const juce::ScopedLock sl (socketLock);
    if (socket == nullptr)
        return false;

    const int universeNumber = universeIndex + 1;
    packet.prepare (universeNumber, priority.load(), takeSequence (universeIndex), block);

    const auto group = (239u << 24) | (255u << 16) | (juce::uint32) universeNumber;
    if (! sendDatagram (packet.getData(), (size_t) CSACNPacket::size, group, port))
        return false;

    // Only a datagram that went out whole reaches this point.
    recordSend (universeIndex);
    return true;
}

std::optional<CSACNInterface::Settings> CSACNInterface::readSettings (const juce::var& settings)
{
    const auto section = settings["sACN"];
    if (! section.isObject())
        return std::nullopt;

    Settings read;
    read.enabled = (bool) section["enabled"];
    // Outside the standard's range a priority is clamped, never cut to its low byte (300 would become 44).
    read.priority = (juce::uint8) JSONNumbers::readInt (section["priority"], defaultPriority, 0, maxPriority);
    read.address = section["address"].toString();
    return read;
}

bool CSACNInterface::fromJSON (juce::var settings)
{
    const auto read = readSettings (settings);
    // A project without an sACN section leaves the current settings as they are and still counts
    // as loaded.
    if (! read)
        return true;

    setEnabled (read->enabled);
    setPriority (read->priority);
    // Taken before the bind, so that a project whose adapter is missing on this machine keeps it.
    adapter = read->address;
    // The bind result is not passed on: fromJSON still returns true, and why the bind failed stays
    // in bindError.
    bind (adapter);
    return true;
}

void CSACNInterface::toJSON (juce::DynamicObject* settings)
{
    if (settings == nullptr)
        return;

    // The new object is owned through the reference-counted var it is wrapped in.
    auto* section = new juce::DynamicObject();
    section->setProperty ("enabled", isEnabled());
    section->setProperty ("priority", (int) getPriority());
    section->setProperty ("address", adapter);
    settings->setProperty ("sACN", juce::var (section));
}
