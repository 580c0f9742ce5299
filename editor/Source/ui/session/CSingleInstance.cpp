#include "CSingleInstance.h"

#include "CHandOverMessage.h"

#include <juce_events/juce_events.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace
{
bool sameUser (int fd)
{
    ucred credentials {};
    socklen_t length = sizeof (credentials);
    return getsockopt (fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 && credentials.uid == getuid();
}

enum class Answer { nobody, sameUser, anotherUser };

// Who takes a connection at the address now.
Answer whoAnswers (const sockaddr_un& address, socklen_t length)
{
    const int probe = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return Answer::nobody;
    auto answer = Answer::nobody;
    if (::connect (probe, reinterpret_cast<const sockaddr*> (&address), length) == 0)
        answer = sameUser (probe) ? Answer::sameUser : Answer::anotherUser;
    ::close (probe);
    return answer;
}

bool anotherConsoleListens (const sockaddr_un& address, socklen_t length)
{
    return whoAnswers (address, length) == Answer::sameUser;
}

// Waits up to timeoutMs for the descriptor to become readable.
bool waitReadable (int fd, int timeoutMs)
{
    pollfd p { fd, POLLIN, 0 };
    return ::poll (&p, 1, timeoutMs) > 0;
}

// Held while a start takes the name of a socket file, and removes one left behind: starts of one user do
// that one at a time, so that none removes a socket another has just made. A lock on the runtime folder
// (private to the user) leaves no file of its own. An abstract name needs none: it goes with its process.
class NameLock
{
public:
    explicit NameLock (const CConsoleSocketPlace& place)
    {
        if (place.kind != CConsoleSocketPlace::Kind::file)
            return;
        const auto slash = place.name.find_last_of ('/');
        const auto folder = slash == 0 ? std::string ("/") : place.name.substr (0, slash);
        fd = ::open (folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        while (fd >= 0 && ::flock (fd, LOCK_EX) != 0 && errno == EINTR)
        {
        }
    }
    ~NameLock()
    {
        if (fd >= 0)
            ::close (fd);
    }

private:
    int fd = -1;
    JUCE_DECLARE_NON_COPYABLE (NameLock)
};

// The console's answer once it has the message, and the second start's confirmation that it still waited.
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

CSingleInstance::CSingleInstance (const CConsoleSocketPlace& where, int answerTimeout, int peerTimeout)
    : juce::Thread ("Single instance"), place (where), answerTimeoutMs (answerTimeout), peerTimeoutMs (peerTimeout)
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
        struct stat status;
        if (place.kind == CConsoleSocketPlace::Kind::file && ::lstat (place.name.c_str(), &status) == 0
            && status.st_dev == boundDevice && status.st_ino == boundInode)
            ::unlink (place.name.c_str());
    }
}

CSingleInstance::HandOver CSingleInstance::handOver (const std::string& message)
{
    sockaddr_un address;
    socklen_t length = 0;
    if (! place.makeAddress (address, length))
        return HandOver::noConsole;
    const int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return HandOver::noConsole;
    if (::connect (fd, reinterpret_cast<sockaddr*> (&address), length) != 0 || ! sameUser (fd))
    {
        ::close (fd);
        return HandOver::noConsole;
    }

    // From here a console is alive: whatever happens, this start does not become a second one.
    auto result = HandOver::noAnswer;
    if (::send (fd, message.data(), message.size(), MSG_NOSIGNAL) == (ssize_t) message.size())
    {
        char reply = 0;
        if (waitReadable (fd, answerTimeoutMs) && ::recv (fd, &reply, 1, 0) == 1 && reply == answerByte
            && ::send (fd, &confirmByte, 1, MSG_NOSIGNAL) == 1)
            result = HandOver::taken;
    }
    ::close (fd);
    return result;
}

juce::String CSingleInstance::describeNoSingleConsole (const juce::String& why)
{
    return "TavloDMX cannot keep to one console: " + why + ". A second start opens a second console.";
}

bool CSingleInstance::listen (Receiver receiver)
{
    problem = {};
    sockaddr_un address;
    socklen_t length = 0;
    if (! place.makeAddress (address, length))
    {
        problem = place.problem;
        return false;
    }

    listenFd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listenFd < 0)
    {
        problem = "no socket could be made: " + juce::String (std::strerror (errno));
        return false;
    }
    if (beforeStep)
        beforeStep (Step::binding);
    const NameLock nameLock (place);
    // Bound first: the name is taken or refused in one step, so a start that began at the same time either
    // holds it or is refused, and nothing it made is removed.
    int error = bindAndListen (address, length) ? 0 : errno;
    if (error == EADDRINUSE)
    {
        const auto answered = whoAnswers (address, length);
        if (answered == Answer::sameUser)
        {
            // Another start of this user is the console: the caller hands over to it.
            stopListening();
            return false;
        }
        if (answered == Answer::anotherUser)
        {
            stopListening();
            problem = "the socket " + place.describe() + " is held by a program of another user";
            return false;
        }
        // A socket file nobody answers on is what a crashed console of this user left; nothing else is removed.
        struct stat status;
        if (place.kind == CConsoleSocketPlace::Kind::file && ::lstat (place.name.c_str(), &status) == 0
            && S_ISSOCK (status.st_mode) && status.st_uid == ::getuid())
        {
            if (beforeStep)
                beforeStep (Step::removingALeftSocket);
            ::unlink (place.name.c_str());
            error = bindAndListen (address, length) ? 0 : errno;
        }
    }
    if (error != 0)
    {
        stopListening();
        // Taken meanwhile by another start of this user, which the caller hands over to; else said.
        if (! (error == EADDRINUSE && anotherConsoleListens (address, length)))
            problem = "the socket " + place.describe() + " could not be made: " + juce::String (std::strerror (error));
        return false;
    }
    struct stat status;
    if (place.kind == CConsoleSocketPlace::Kind::file && ::lstat (place.name.c_str(), &status) == 0)
    {
        boundDevice = status.st_dev;
        boundInode = status.st_ino;
    }
    onMessage = std::move (receiver);
    startThread();
    return true;
}

bool CSingleInstance::bindAndListen (const sockaddr_un& address, socklen_t length)
{
    // Only this user may connect to a socket file.
    const auto oldMask = ::umask (0077);
    const bool bound = ::bind (listenFd, reinterpret_cast<const sockaddr*> (&address), length) == 0;
    const int error = errno;
    ::umask (oldMask);
    if (! bound)
    {
        errno = error;
        return false;
    }
    return ::listen (listenFd, 4) == 0;
}

void CSingleInstance::stopListening()
{
    ::close (listenFd);
    listenFd = -1;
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
    char buffer[16384];
    const auto received = ::recv (peer.fd, buffer, sizeof (buffer), 0);
    if (received < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    if (received == 0)
        return false;

    if (peer.answered)
    {
        // The second start still waited: now the message is opened. Anything else abandons it.
        if (buffer[0] == confirmByte && received == 1)
        {
            // Bytes from another process, handed on as bytes: the receiver checks them before any becomes text.
            auto receiver = onMessage;
            juce::MessageManager::callAsync ([receiver, message = peer.received] { if (receiver) receiver (message); });
        }
        return false;
    }

    peer.received.append (buffer, (size_t) received);
    // Every field ends with a 0 byte: until one arrives, there is nothing new to read.
    CHandOverMessage message;
    const auto reading = std::memchr (buffer, 0, (size_t) received) != nullptr
                             ? CHandOverMessage::read (peer.received, message)
                             : (peer.received.size() < CHandOverMessage::maxBytes ? CHandOverMessage::Reading::incomplete
                                                                                  : CHandOverMessage::Reading::invalid);
    if (reading != CHandOverMessage::Reading::complete)
        return reading == CHandOverMessage::Reading::incomplete;
    peer.answered = ::send (peer.fd, &answerByte, 1, MSG_NOSIGNAL) == 1;
    peer.deadline = juce::Time::getMillisecondCounter() + (juce::uint32) peerTimeoutMs;
    return peer.answered;
}
