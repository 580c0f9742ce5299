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

namespace
{
bool makeAddress (const juce::File& file, sockaddr_un& address)
{
    std::memset (&address, 0, sizeof (address));
    address.sun_family = AF_UNIX;
    const auto path = file.getFullPathName().toStdString();
    if (path.size() >= sizeof (address.sun_path))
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
} // namespace

CSingleInstance::CSingleInstance (const juce::File& file)
    : juce::Thread ("Single instance"), socketFile (file)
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
    return CSettings::getInstance()->getFile().getSiblingFile ("console.socket");
}

bool CSingleInstance::handOver (const juce::String& commandLine)
{
    sockaddr_un address;
    if (! makeAddress (socketFile, address))
        return false;
    const int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool taken = false;
    if (::connect (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0 && sameUser (fd))
    {
        const auto text = commandLine.toStdString().substr (0, maxCommandLineBytes) + "\n";
        if (::send (fd, text.data(), text.size(), MSG_NOSIGNAL) == (ssize_t) text.size())
        {
            // The console answers once it has the line; a hung console is not waited for forever.
            char reply = 0;
            taken = waitReadable (fd, 5000) && ::recv (fd, &reply, 1, 0) == 1 && reply == '1';
        }
    }
    ::close (fd);
    return taken;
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

    listenFd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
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
    while (! threadShouldExit())
    {
        if (! waitReadable (listenFd, 200))
            continue;
        const int connection = ::accept4 (listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        if (sameUser (connection))
            serve (connection);
        ::close (connection);
    }
}

void CSingleInstance::serve (int connection)
{
    std::string line;
    char buffer[512];
    while (line.size() <= (size_t) maxCommandLineBytes && line.find ('\n') == std::string::npos)
    {
        if (! waitReadable (connection, 2000))
            return;
        const auto received = ::recv (connection, buffer, sizeof (buffer), 0);
        if (received <= 0)
            return;
        line.append (buffer, (size_t) received);
    }
    const auto end = line.find ('\n');
    if (end == std::string::npos)
        return;
    const auto commandLine = juce::String::fromUTF8 (line.data(), (int) end);
    auto receiver = onCommandLine;
    juce::MessageManager::callAsync ([receiver, commandLine] { if (receiver) receiver (commandLine); });
    ::send (connection, "1", 1, MSG_NOSIGNAL);
}
