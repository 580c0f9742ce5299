#include "CTerminationSignal.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace
{
// Made once for the process and never closed: a handler may still write while the application ends.
int pipeEnds[2] = { -1, -1 };

// What a request does. Read by the handler: lock-free atomics only.
enum Mode : int
{
    deliver,   // reaches the message thread through the pipe
    absorb,    // swallowed: a request is being handled
    endNow     // writes the prepared line and ends the process
};
std::atomic<int> mode { deliver };

struct PreparedEnd
{
    char text[8192] = {};
    size_t length = 0;
    int status = 1;
};
// Two, so that the handler never reads a line while the message thread writes the next one.
PreparedEnd preparedEnds[2];
std::atomic<PreparedEnd*> preparedEnd { nullptr };
int nextPreparedEnd = 0;

static_assert (std::atomic<int>::is_always_lock_free && std::atomic<PreparedEnd*>::is_always_lock_free,
               "the signal handler may only use lock-free atomics");

// Async-signal-safe: write and _exit only.
void endProcess (const PreparedEnd& end)
{
    size_t written = 0;
    while (written < end.length)
    {
        const auto n = ::write (STDERR_FILENO, end.text + written, end.length - written);
        if (n > 0)
            written += (size_t) n;
        else if (n < 0 && errno == EINTR)
            continue;
        else
            break;
    }
    ::_exit (end.status);
}

void onTerminationSignal (int)
{
    const int savedErrno = errno;
    const int now = mode.load();
    if (now == endNow)
    {
        if (const auto* end = preparedEnd.load())
            endProcess (*end);
    }
    else if (now == deliver)
    {
        const char byte = 1;
        // A full pipe already holds a request.
        [[maybe_unused]] const auto written = ::write (pipeEnds[1], &byte, 1);
    }
    errno = savedErrno;
}

bool wasIgnored (const struct sigaction& action)
{
    return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_IGN;
}

// What a signal gets once the console lets go of it: ignored stays ignored, anything else ends the process.
void giveBack (int number, const struct sigaction& previous)
{
    struct sigaction action = {};
    action.sa_handler = wasIgnored (previous) ? SIG_IGN : SIG_DFL;
    sigemptyset (&action.sa_mask);
    sigaction (number, &action, nullptr);
}

// Requests that came before the one being handled took hold: the one being handled covers them.
void drainPipe()
{
    char bytes[64];
    while (pipeEnds[0] >= 0 && ::read (pipeEnds[0], bytes, sizeof (bytes)) > 0)
    {
    }
}
} // namespace

CTerminationSignal::CTerminationSignal()
{
    if (pipeEnds[0] < 0 && ::pipe2 (pipeEnds, O_NONBLOCK | O_CLOEXEC) != 0)
        // Without the pipe nothing could hear a request: the signals keep ending the process.
        pipeEnds[0] = pipeEnds[1] = -1;
    mode.store (deliver);
    // Started under nohup: the console was told to outlive its terminal.
    struct sigaction hangUp = {};
    sigaction (SIGHUP, nullptr, &hangUp);
    hangUpIgnored = wasIgnored (hangUp);
    install();
}

void CTerminationSignal::install()
{
    if (installed || pipeEnds[1] < 0)
        return;
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    // One request at a time: a second signal does not break into the handler writing its line.
    sigemptyset (&action.sa_mask);
    sigaddset (&action.sa_mask, SIGTERM);
    sigaddset (&action.sa_mask, SIGINT);
    sigaddset (&action.sa_mask, SIGQUIT);
    sigaddset (&action.sa_mask, SIGHUP);
    sigaction (SIGTERM, &action, &previousTerm);
    sigaction (SIGINT, &action, &previousInt);
    sigaction (SIGQUIT, &action, &previousQuit);
    if (! hangUpIgnored)
        sigaction (SIGHUP, &action, &previousHup);
    installed = true;
}

CTerminationSignal::~CTerminationSignal()
{
    // A request that is to end the process at once needs nothing of this object: it keeps doing so while
    // the rest of the process ends.
    if (mode.load() != endNow)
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
    giveBack (SIGQUIT, previousQuit);
    if (! hangUpIgnored)
        giveBack (SIGHUP, previousHup);
}

void CTerminationSignal::absorbFurtherRequests()
{
    mode.store (absorb);
    drainPipe();
}

void CTerminationSignal::endAtOnce (const juce::String& line, int exitStatus)
{
    // The line is not changed under a handler that may be writing it: the other one is written.
    mode.store (absorb);
    auto& end = preparedEnds[nextPreparedEnd];
    nextPreparedEnd ^= 1;
    const auto text = line.toStdString();
    end.length = std::min (text.size(), sizeof (end.text) - 1);
    std::memcpy (end.text, text.data(), end.length);
    if (end.length > 0)
        end.text[end.length++] = '\n';
    end.status = exitStatus;
    preparedEnd.store (&end);
    mode.store (endNow);
}

void CTerminationSignal::takeRequestsAgain()
{
    mode.store (deliver);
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
        if (! any)
            return;
        // A request written into the pipe before the one being handled took hold is further to it.
        const int now = mode.load();
        if (now == endNow)
        {
            if (const auto* end = preparedEnd.load())
                endProcess (*end);
        }
        else if (now == deliver && requested)
        {
            requested();
        }
    });
}
