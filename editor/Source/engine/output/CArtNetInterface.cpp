/*
 * Builds an ArtDmx packet once and, on each send, fills in the universe, the sequence and the
 * channel values under the socket lock before sending it to the resolved destination. The
 * destination text goes to a CHostResolver, which may resolve a name in the background; send and
 * whatIsMissing only read its latest published address. Discovery broadcasts an ArtPoll on the
 * bound socket and waits for the first ArtPollReply from another host. Project settings are read
 * from and written to an "artnet" object holding enabled, adapter and address.
 */
#include "CArtNetInterface.h"

#include "CSettings.h"

#include <cstring>

namespace
{
const char artNetID[8] = { 'A', 'r', 't', '-', 'N', 'e', 't', 0 };

} // namespace

// Bytes not set here stay zero from the member initialiser: the sequence byte until send sets it,
// and byte 15, the upper half of the port-address.
CArtNetInterface::CArtNetInterface()
{
    std::memcpy (packet, artNetID, sizeof (artNetID));
    packet[8] = 0x00; // OpDmx 0x5000, low byte first
    packet[9] = 0x50;
    packet[10] = 0x00; // protocol version 14, high byte first
    packet[11] = 0x0e;
    packet[13] = 1; // physical port
    packet[16] = 0x02; // data length 512, high byte first
    packet[17] = 0x00;

    // The per-user default destination is taken at construction; a project's fromJSON may replace
    // it later.
    setDestination (CSettings::getInstance()->getValue ("artnetOutput"));
}

bool CArtNetInterface::bind (const juce::String& adapterAddress)
{
    // Any old socket is closed before the new one is opened, so a failed open leaves no old socket
    // in place.
    close();

    juce::uint32 unused = 0;
    auto newSocket = openSocket (port, adapterAddress, true, unused);
    if (newSocket == nullptr)
        return isConnected();

    installSocket (std::move (newSocket), adapterAddress);
    return isConnected();
}

void CArtNetInterface::setAddress (const juce::String& address)
{
    // The destination is applied before it is stored, so the running output switches over at once.
    setDestination (address);
    CSettings::getInstance()->setValue ("artnetOutput", address);
}

void CArtNetInterface::setDestination (const juce::String& address)
{
    destination = address;
    resolver.setName (address);
    // A failure recorded for the previous destination no longer describes sends to this one.
    clearSendFailure();
}

juce::String CArtNetInterface::whatIsMissing() const
{
    if (destination.isEmpty())
        return "no destination";
    juce::uint32 unused = 0;
    // A name still being looked up reads as unresolved, so it is reported as not found until the
    // resolver publishes it.
    if (! resolver.getAddress (unused))
        return destination + " not found";
    return {};
}

bool CArtNetInterface::send (const juce::uint8* block, int universeIndex)
{
    // A null block or an index outside 0..numUniverses-1 sends nothing.
    if (block == nullptr || ! juce::isPositiveAndBelow (universeIndex, numUniverses))
        return false;

    // Read before the lock is taken: the resolver publishes the address as one atomic value.
    juce::uint32 destinationIPv4 = 0;
    const bool destinationResolved = resolver.getAddress (destinationIPv4);

    const juce::ScopedLock sl (socketLock);

    // The universe index goes in byte 14 with byte 15 left 0, so index 3 addresses Art-Net
    // universe 3.
    packet[14] = (juce::uint8) universeIndex;
    packet[16] = 0x02;
    packet[17] = 0x00;
    // The channel values follow the 18-byte header.
    std::memcpy (packet + 18, block, (size_t) numChannelsPerUniverse);

    if (socket == nullptr || ! destinationResolved)
        return false;

    packet[12] = takeSequence (universeIndex);
    if (! sendDatagram (packet, sizeof (packet), destinationIPv4, port))
        return false;

    // Only a datagram that left is recorded as the universe's last send.
    recordSend (universeIndex);
    return true;
}

std::shared_ptr<juce::DatagramSocket> CArtNetInterface::shareSocket()
{
    const juce::ScopedLock sl (socketLock);
    return socket;
}

juce::String CArtNetInterface::discover()
{
    // A shared hold on the socket, not the lock: the wait must not stall the render thread's sends.
    const auto held = shareSocket();
    if (held == nullptr)
        return {};
    return discoverOn (*held);
}

juce::String CArtNetInterface::discoverOn (juce::DatagramSocket& socketToPoll)
{
    auto* pollSocket = &socketToPoll;

    juce::uint8 poll[pollSize] {};
    std::memcpy (poll, artNetID, sizeof (artNetID));
    poll[8] = 0x00; // OpPoll 0x2000, low byte first
    poll[9] = 0x20;
    poll[10] = 0x00;
    poll[11] = 0x0e;

    // The machine's own addresses, so that the broadcast poll coming back, or a reply from this
    // host, is passed over.
    const auto ownAddresses = juce::IPAddress::getAllAddresses (false);

    // Nothing else reads this socket, so it holds whatever Art-Net traffic arrived since it was bound;
    // answers to this poll must not be judged by that.
    juce::uint8 stale[pollReplyReadSize];
    // At most maxStaleDatagrams waiting datagrams are read and dropped without waiting; the loop
    // stops early on an empty socket or a failed read.
    for (int i = 0; i < maxStaleDatagrams && pollSocket->waitUntilReady (true, 0) == 1; ++i)
        if (pollSocket->read (stale, pollReplyReadSize, false) <= 0)
            break;

    // Broadcast on the Art-Net port; a short or failed write ends discovery with the empty text.
    if (pollSocket->write ("255.255.255.255", port, poll, pollSize) != pollSize)
        return {};

    // One deadline for the whole discovery: our own poll and any other echo must not extend it.
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + discoveryTimeoutMs;

    for (;;)
    {
        // The remaining time is recomputed on every pass: a datagram arriving after 1200 ms leaves
        // 3800 ms for the next wait.
        const auto remaining = (int) (deadline - juce::Time::getMillisecondCounterHiRes());
        if (remaining <= 0 || pollSocket->waitUntilReady (true, remaining) != 1)
            return {};

        juce::uint8 reply[pollReplyReadSize] {};
        juce::String sender;
        int senderPort = 0;
        // A failed or empty read is passed over and waiting resumes until the deadline.
        if (pollSocket->read (reply, pollReplyReadSize, false, sender, senderPort) <= 0)
            continue;

        if (ownAddresses.contains (juce::IPAddress (sender)))
            continue;

        // An ArtPollReply carries opcode 0x2100, low byte first; the first datagram from another
        // host that is not one ends discovery with the empty text.
        const bool isPollReply = std::memcmp (reply, artNetID, sizeof (artNetID)) == 0
                                 && reply[8] == 0x00 && reply[9] == 0x21;
        if (! isPollReply)
            return {};

        // Bytes 10 to 13 of the reply hold the node's IPv4 address, most significant byte first,
        // giving text such as 192.168.1.20.
        return juce::String (reply[10]) + "." + juce::String (reply[11]) + "." + juce::String (reply[12]) + "."
               + juce::String (reply[13]);
    }
}

std::optional<CArtNetInterface::Settings> CArtNetInterface::readSettings (const juce::var& settings)
{
    // Indexing a var that is not an object, or lacks the key, yields void, so both cases give
    // nothing.
    const auto section = settings["artnet"];
    if (! section.isObject())
        return std::nullopt;

    Settings read;
    // Missing values read as false and as empty text.
    read.enabled = (bool) section["enabled"];
    read.adapter = section["adapter"].toString();
    read.address = section["address"].toString();
    return read;
}

bool CArtNetInterface::fromJSON (juce::var settings)
{
    const auto read = readSettings (settings);
    // Settings without an "artnet" section leave the interface as it is and still report success.
    if (! read)
        return true;

    setEnabled (read->enabled);
    adapter = read->adapter;
    setDestination (read->address);
    // The bind's outcome does not change the result: true is returned either way.
    bind (adapter);
    return true;
}

void CArtNetInterface::toJSON (juce::DynamicObject* settings)
{
    if (settings == nullptr)
        return;

    // The "artnet" section is built anew and replaces any earlier one on each call.
    auto* section = new juce::DynamicObject();
    section->setProperty ("enabled", isEnabled());
    section->setProperty ("adapter", adapter);
    section->setProperty ("address", destination);
    settings->setProperty ("artnet", juce::var (section));
}
