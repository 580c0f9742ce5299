#include "CUDPDMXInterface.h"

#include <arpa/inet.h>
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
                                                                   bool enableBroadcast)
{
    auto newSocket = std::make_unique<juce::DatagramSocket> (enableBroadcast);
    newSocket->setEnablePortReuse (true);
    if (! newSocket->bindToPort (port, adapterAddress))
        return nullptr;
    return newSocket;
}

void CUDPDMXInterface::installSocket (std::unique_ptr<juce::DatagramSocket> bound, const juce::String& adapterAddress)
{
    {
        const juce::ScopedLock sl (socketLock);
        socket = std::move (bound);
    }
    adapter = adapterAddress;
    setConnected (true);
}

void CUDPDMXInterface::close()
{
    std::shared_ptr<juce::DatagramSocket> closing;
    {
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
    sequence = (juce::uint8) (sequence >= 254 ? 1 : sequence + 1);
    return taken;
}

bool CUDPDMXInterface::sendDatagram (const void* data, size_t size, juce::uint32 hostOrderAddress, int port)
{
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_port = htons ((juce::uint16) port);
    to.sin_addr.s_addr = htonl (hostOrderAddress);

    const auto written = ::sendto (socket->getRawSocketHandle(), data, size, MSG_DONTWAIT | MSG_NOSIGNAL,
                                   reinterpret_cast<const sockaddr*> (&to), sizeof (to));
    return written == (ssize_t) size;
}
