#include "CTerminationSignal.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace
{
// Made once for the process and never closed: a handler may still write while the application ends.
int pipeEnds[2] = { -1, -1 };

void onTerminationSignal (int)
{
    const int savedErrno = errno;
    const char byte = 1;
    // A full pipe already holds a request.
    [[maybe_unused]] const auto written = ::write (pipeEnds[1], &byte, 1);
    errno = savedErrno;
}

// What a signal gets once the console lets go of it: ignored stays ignored, anything else ends the process.
void giveBack (int number, const struct sigaction& previous)
{
    const bool wasIgnored = (previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler == SIG_IGN;
    struct sigaction action = {};
    action.sa_handler = wasIgnored ? SIG_IGN : SIG_DFL;
    sigemptyset (&action.sa_mask);
    sigaction (number, &action, nullptr);
}
} // namespace

CTerminationSignal::CTerminationSignal()
{
    if (pipeEnds[0] < 0 && ::pipe2 (pipeEnds, O_NONBLOCK | O_CLOEXEC) != 0)
        // Without the pipe nothing could hear a request: the signals keep ending the process.
        pipeEnds[0] = pipeEnds[1] = -1;
    install();
}

void CTerminationSignal::install()
{
    if (installed || pipeEnds[1] < 0)
        return;
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset (&action.sa_mask);
    sigaction (SIGTERM, &action, &previousTerm);
    sigaction (SIGINT, &action, &previousInt);
    installed = true;
}

CTerminationSignal::~CTerminationSignal()
{
    release();
    if (watching)
        juce::LinuxEventLoop::unregisterFdCallback (pipeEnds[0]);
}

void CTerminationSignal::release()
{
    if (! installed)
        return;
    installed = false;
    giveBack (SIGTERM, previousTerm);
    giveBack (SIGINT, previousInt);
}

void CTerminationSignal::start (std::function<void()> onRequest)
{
    requested = std::move (onRequest);
    if (watching || pipeEnds[0] < 0)
        return;

    watching = true;
    juce::LinuxEventLoop::registerFdCallback (pipeEnds[0], [this] (int fd)
    {
        char bytes[64];
        bool any = false;
        while (::read (fd, bytes, sizeof (bytes)) > 0)
            any = true;
        if (any && requested)
            requested();
    });
}
