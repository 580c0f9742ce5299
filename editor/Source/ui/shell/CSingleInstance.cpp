#include "CSingleInstance.h"

#include "CSettings.h"

#include <juce_events/juce_events.h>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace
{
bool makeAddress (const juce::File& file, sockaddr_un& address)
{
    std::memset (&address, 0, sizeof (address));
    address.sun_family = AF_UNIX;
    const auto path = file.getFullPathName().toStdString();
    // An empty path would name an abstract socket that every user of the machine shares.
    if (path.empty() || path.size() >= sizeof (address.sun_path))
        return false;
    std::memcpy (address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

bool sameUser (int fd)
{
    ucred credentials {};
    socklen_t length = sizeof (credentials);
    return getsockopt (fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 && credentials.uid == getuid();
}

// Waits up to timeoutMs for the descriptor to become readable.
bool waitReadable (int fd, int timeoutMs)
{
    pollfd p { fd, POLLIN, 0 };
    return ::poll (&p, 1, timeoutMs) > 0;
}

// The console's answer once it has the line, and the second start's confirmation that it still waited.
constexpr char answerByte = '1';
constexpr char confirmByte = 'y';
// Peers served at once; further ones wait in the listen backlog.
constexpr size_t maxPeers = 16;
} // namespace

struct CSingleInstance::Peer
{
    int fd = -1;
    juce::uint32 deadline = 0;
    std::string received;
    bool answered = false;
};

CSingleInstance::CSingleInstance (const juce::File& file, int answerTimeout, int peerTimeout)
    : juce::Thread ("Single instance"), socketFile (file), answerTimeoutMs (answerTimeout), peerTimeoutMs (peerTimeout)
{
}

CSingleInstance::~CSingleInstance()
{
    signalThreadShouldExit();
    if (listenFd >= 0)
        ::shutdown (listenFd, SHUT_RDWR);
    stopThread (2000);
    if (listenFd >= 0)
    {
        ::close (listenFd);
        ::unlink (socketFile.getFullPathName().toRawUTF8());
    }
}

juce::File CSingleInstance::getDefaultSocketFile()
{
    // None where the settings have no folder: the console is then on its own.
    const auto settings = CSettings::getInstance()->getFile();
    return settings != juce::File() ? settings.getSiblingFile ("console.socket") : juce::File();
}

CSingleInstance::HandOver CSingleInstance::handOver (const std::string& commandLine)
{
    sockaddr_un address;
    if (! makeAddress (socketFile, address))
        return HandOver::noConsole;
    const int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return HandOver::noConsole;
    if (::connect (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0 || ! sameUser (fd))
    {
        ::close (fd);
        return HandOver::noConsole;
    }

    // From here a console is alive: whatever happens, this start does not become a second one.
    auto result = HandOver::noAnswer;
    const auto text = commandLine.substr (0, maxCommandLineBytes) + "\n";
    if (::send (fd, text.data(), text.size(), MSG_NOSIGNAL) == (ssize_t) text.size())
    {
        char reply = 0;
        if (waitReadable (fd, answerTimeoutMs) && ::recv (fd, &reply, 1, 0) == 1 && reply == answerByte
            && ::send (fd, &confirmByte, 1, MSG_NOSIGNAL) == 1)
            result = HandOver::taken;
    }
    ::close (fd);
    return result;
}

bool CSingleInstance::listen (Receiver receiver)
{
    sockaddr_un address;
    if (! makeAddress (socketFile, address))
        return false;
    socketFile.getParentDirectory().createDirectory();

    // A socket nobody answers on is what a crashed console left.
    const int probe = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe >= 0)
    {
        const bool answered = ::connect (probe, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0;
        ::close (probe);
        if (answered)
            return false;
    }
    ::unlink (address.sun_path);

    listenFd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listenFd < 0)
        return false;
    const auto oldMask = ::umask (0077);
    const bool bound = ::bind (listenFd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0;
    ::umask (oldMask);
    if (! bound || ::listen (listenFd, 4) != 0)
    {
        ::close (listenFd);
        listenFd = -1;
        return false;
    }
    onCommandLine = std::move (receiver);
    startThread();
    return true;
}

void CSingleInstance::run()
{
    std::vector<Peer> peers;
    std::vector<pollfd> fds;
    while (! threadShouldExit())
    {
        fds.clear();
        for (const auto& peer : peers)
            fds.push_back ({ peer.fd, POLLIN, 0 });
        // A full table leaves new peers in the backlog until a slot frees.
        if (peers.size() < maxPeers)
            fds.push_back ({ listenFd, POLLIN, 0 });
        if (::poll (fds.data(), (nfds_t) fds.size(), 200) < 0 && errno != EINTR)
            break;

        for (size_t i = 0; i < peers.size(); ++i)
        {
            if (fds[i].revents != 0 && ! serve (peers[i]))
            {
                ::close (peers[i].fd);
                peers[i].fd = -1;
            }
        }
        const auto now = juce::Time::getMillisecondCounter();
        for (auto& peer : peers)
        {
            // A peer past its deadline is dropped; one that had its answer gave up, and its line is not opened.
            if (peer.fd >= 0 && (juce::int32) (now - peer.deadline) >= 0)
            {
                ::close (peer.fd);
                peer.fd = -1;
            }
        }
        peers.erase (std::remove_if (peers.begin(), peers.end(), [] (const Peer& p) { return p.fd < 0; }), peers.end());

        if (peers.size() < maxPeers && fds.back().fd == listenFd && (fds.back().revents & POLLIN) != 0)
        {
            const int connection = ::accept4 (listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (connection < 0)
                continue;
            if (! sameUser (connection))
            {
                ::close (connection);
                continue;
            }
            Peer peer;
            peer.fd = connection;
            peer.deadline = now + (juce::uint32) peerTimeoutMs;
            peers.push_back (std::move (peer));
        }
    }
    for (auto& peer : peers)
        ::close (peer.fd);
}

bool CSingleInstance::serve (Peer& peer)
{
    char buffer[512];
    const auto received = ::recv (peer.fd, buffer, sizeof (buffer), 0);
    if (received < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    if (received == 0)
        return false;

    if (peer.answered)
    {
        // The second start still waited: now the line is opened. Anything else abandons it.
        if (buffer[0] == confirmByte)
        {
            // Bytes from another process, handed on as bytes: the receiver checks them before any becomes text.
            const auto commandLine = peer.received.substr (0, peer.received.find ('\n'));
            auto receiver = onCommandLine;
            juce::MessageManager::callAsync ([receiver, commandLine] { if (receiver) receiver (commandLine); });
        }
        return false;
    }

    peer.received.append (buffer, (size_t) received);
    const auto end = peer.received.find ('\n');
    if (end == std::string::npos)
        return peer.received.size() <= (size_t) maxCommandLineBytes;
    if (end > (size_t) maxCommandLineBytes || peer.received.size() > end + 1)
        return false;
    peer.answered = ::send (peer.fd, &answerByte, 1, MSG_NOSIGNAL) == 1;
    peer.deadline = juce::Time::getMillisecondCounter() + (juce::uint32) peerTimeoutMs;
    return peer.answered;
}
