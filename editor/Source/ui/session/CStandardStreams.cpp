#include "CStandardStreams.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace
{
bool isClosed (int fd)
{
    return ::fcntl (fd, F_GETFD) == -1 && errno == EBADF;
}

void onBrokenPipe (int)
{
}
} // namespace

void CStandardStreams::makeSafe()
{
    reopenClosed();
    takeBrokenPipes();
}

int CStandardStreams::reopenClosed()
{
    int opened = 0;
    // In order: with the lower ones open, the lowest free number is the one closed. Not closed on exec: the
    // programs the console starts get valid streams too.
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd)
    {
        if (! isClosed (fd))
            continue;
        const int made = ::open ("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (made < 0)
            continue;
        if (made != fd)
        {
            ::dup2 (made, fd);
            ::close (made);
        }
        ++opened;
    }
    return opened;
}

void CStandardStreams::takeBrokenPipes()
{
    struct sigaction action = {};
    action.sa_handler = onBrokenPipe;
    sigemptyset (&action.sa_mask);
    // A read or write broken into by it goes on.
    action.sa_flags = SA_RESTART;
    ::sigaction (SIGPIPE, &action, nullptr);
}
