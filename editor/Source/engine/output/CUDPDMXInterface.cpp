/*
 * Shared UDP plumbing for network DMX outputs. openSocket validates an adapter address and binds a
 * socket, and installSocket publishes it under socketLock and marks the output connected.
 * sendDatagram sends a non-blocking datagram through it, and close shuts it down. A subclass binds
 * with openSocket, does its own setup on the new socket, then installs it, so a sender never sees
 * a half-configured socket.
 */
#include "CUDPDMXInterface.h"

#include "CHostResolver.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>

CUDPDMXInterface::CUDPDMXInterface()
{
    keepAlive = true;
}

CUDPDMXInterface::~CUDPDMXInterface()
{
    close();
}

std::unique_ptr<juce::DatagramSocket> CUDPDMXInterface::openSocket (int port, const juce::String& adapterAddress,
                                                                   bool enableBroadcast, juce::uint32& adapterHostOrder)
{
    // JUCE turns an unparsable address into INADDR_NONE, which would bind the broadcast address: refuse it.
    adapterHostOrder = 0;
    // An empty address leaves adapterHostOrder at 0, meaning all local addresses.
    if (adapterAddress.isNotEmpty() && ! CHostResolver::parseIPv4 (adapterAddress, adapterHostOrder))
    {
        bindError = "\"" + adapterAddress + "\" is not an IPv4 address";
        return nullptr;
    }

    auto newSocket = std::make_unique<juce::DatagramSocket> (enableBroadcast);
    newSocket->setEnablePortReuse (true);
    if (! newSocket->bindToPort (port, adapterAddress))
    {
        // If the address belongs to this machine the port is the problem; otherwise the address
        // itself is.
        const bool ownAddress = juce::IPAddress::getAllAddresses (false).contains (juce::IPAddress (adapterAddress));
        bindError = ownAddress || adapterAddress.isEmpty()
                        ? "Unable to open UDP port " + juce::String (port) + " on " + (adapterAddress.isEmpty() ? juce::String ("all adapters") : adapterAddress)
                        : adapterAddress + " is not an address of this machine";
        return nullptr;
    }
    return newSocket;
}

void CUDPDMXInterface::installSocket (std::unique_ptr<juce::DatagramSocket> bound, const juce::String& adapterAddress)
{
    {
        const juce::ScopedLock sl (socketLock);
        socket = std::move (bound);
    }
    adapter = adapterAddress;
    bindError = {};
    clearSendFailure();
    setConnected (true);
}

juce::String CUDPDMXInterface::whyNotConnected() const
{
    return bindError.isNotEmpty() ? bindError : juce::String ("no adapter");
}

void CUDPDMXInterface::close()
{
    std::shared_ptr<juce::DatagramSocket> closing;
    {
        // The socket is taken out under the lock and shut down after it, so send, which holds
        // socketLock, is not held up by the shutdown; with no socket, close changes nothing.
        const juce::ScopedLock sl (socketLock);
        if (socket == nullptr)
            return;
        setConnected (false);
        closing = std::move (socket);
    }
    closing->shutdown();
}

juce::uint8 CUDPDMXInterface::takeSequence (int universeIndex)
{
    // 0 opens a universe's run; after that 1..254, skipping 0 and never using 255.
    auto& sequence = sequenceNumbers[universeIndex];
    const auto taken = sequence;
    // Traced from a fresh universe: 0, 1, 2, …, 253, 254, then 1 again.
    sequence = (juce::uint8) (sequence >= 254 ? 1 : sequence + 1);
    return taken;
}

bool CUDPDMXInterface::sendDatagram (const void* data, size_t size, juce::uint32 hostOrderAddress, int port)
{
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_port = htons ((juce::uint16) port);
    to.sin_addr.s_addr = htonl (hostOrderAddress);

    // Called with socketLock held and socket already checked, as send does. MSG_DONTWAIT keeps the
    // caller from waiting on a full buffer, and MSG_NOSIGNAL suppresses SIGPIPE.
    const auto written = ::sendto (socket->getRawSocketHandle(), data, size, MSG_DONTWAIT | MSG_NOSIGNAL,
                                   reinterpret_cast<const sockaddr*> (&to), sizeof (to));
    if (written == (ssize_t) size)
    {
        recordSendResult (0);
        return true;
    }
    // A full send buffer passes: the tick offers the universe again. Anything else stops the output.
    const int error = written < 0 ? errno : EMSGSIZE;
    if (error != EAGAIN && error != EWOULDBLOCK && error != ENOBUFS)
        recordSendResult (error);
    return false;
}
