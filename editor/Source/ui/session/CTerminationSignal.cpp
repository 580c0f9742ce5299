#include "CTerminationSignal.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace juce
{
// Defined by the console's change to JUCE's Linux file chooser (cmake/juce-patches). Async-signal-safe.
void juce_endLinuxFileChooserTools() noexcept;
} // namespace juce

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
// Two, so that the handler never reads a line while the next one is written: a new line goes into the one
// not in use, and once a request has begun to end the process (claimed) none is written any more.
PreparedEnd preparedEnds[2];
std::atomic<PreparedEnd*> preparedEnd { nullptr };
// Set by the one request that ends the process: the handler, or the thread of a rename it waited for.
std::atomic<bool> claimed { false };
// Saves being renamed into place, and whether a request to end at once waits for them.
std::atomic<int> renamesInFlight { 0 };
std::atomic<bool> deferred { false };

// Preparing, never the handler: serialises the message thread and the save threads.
std::mutex preparing;
CTerminationSignal::Words followed;

static_assert (std::atomic<int>::is_always_lock_free && std::atomic<PreparedEnd*>::is_always_lock_free
                   && std::atomic<bool>::is_always_lock_free,
               "the signal handler may only use lock-free atomics");

// Async-signal-safe: write and _exit only.
[[noreturn]] void endProcess (const PreparedEnd* end)
{
    size_t written = 0;
    while (end != nullptr && written < end->length)
    {
        const auto n = ::write (STDERR_FILENO, end->text + written, end->length - written);
        if (n > 0)
            written += (size_t) n;
        else if (n < 0 && errno == EINTR)
            continue;
        else
            break;
    }
    ::_exit (end != nullptr ? end->status : 1);
}

// A request that is to end the process at once: now, unless a save is being renamed into place, whose thread
// then ends it with the words that hold once the rename is done; SIGALRM ends it should the rename not end in
// time. Async-signal-safe.
void endAtOnceUnlessRenaming()
{
    deferred.store (true);
    if (renamesInFlight.load() > 0)
    {
        ::alarm (CTerminationSignal::renameWaitSeconds);
        return;
    }
    if (! claimed.exchange (true))
        endProcess (preparedEnd.load());
}

// The rename a request waited for has not ended in time: the words prepared before it are what holds.
void onRenameWaitOver (int)
{
    if (deferred.load() && mode.load() == endNow && ! claimed.exchange (true))
        endProcess (preparedEnd.load());
}

// With preparing held.
void prepare (const CTerminationSignal::Ending& ending)
{
    if (claimed.load())
        return;
    auto& end = preparedEnd.load() == &preparedEnds[0] ? preparedEnds[1] : preparedEnds[0];
    end.length = std::min (ending.text.size(), sizeof (end.text) - 1);
    std::memcpy (end.text, ending.text.data(), end.length);
    if (end.length > 0)
        end.text[end.length++] = '\n';
    end.status = ending.status;
    preparedEnd.store (&end);
}

void onTerminationSignal (int)
{
    const int savedErrno = errno;
    // The desktop's file dialog (zenity or kdialog, this process's child) goes at once, whatever the request
    // leads to, and no answer of it is taken: nobody is there to answer it any more.
    juce::juce_endLinuxFileChooserTools();
    const int now = mode.load();
    if (now == endNow)
    {
        endAtOnceUnlessRenaming();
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
    struct sigaction alarmAction = {};
    alarmAction.sa_handler = onRenameWaitOver;
    sigemptyset (&alarmAction.sa_mask);
    sigaction (SIGALRM, &alarmAction, &previousAlarm);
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
    // No wait for a rename is left to end.
    ::alarm (0);
    sigaction (SIGALRM, &previousAlarm, nullptr);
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
    endAtOnce ([ending = Ending { line.toStdString(), exitStatus }] { return ending; });
}

void CTerminationSignal::endAtOnce (Words words)
{
    {
        const std::lock_guard<std::mutex> lock (preparing);
        followed = std::move (words);
        prepare (followed ? followed() : Ending {});
    }
    mode.store (endNow);
}

void CTerminationSignal::takeRequestsAgain()
{
    mode.store (deliver);
    deferred.store (false);
    ::alarm (0);
    const std::lock_guard<std::mutex> lock (preparing);
    followed = nullptr;
}

void CTerminationSignal::renaming()
{
    renamesInFlight.fetch_add (1);
}

void CTerminationSignal::renamed()
{
    {
        const std::lock_guard<std::mutex> lock (preparing);
        if (followed && mode.load() == endNow)
            prepare (followed());
    }
    if (renamesInFlight.fetch_sub (1) == 1 && deferred.load() && mode.load() == endNow && ! claimed.exchange (true))
        endProcess (preparedEnd.load());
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
            endAtOnceUnlessRenaming();
        else if (now == deliver && requested)
        {
            requested();
        }
    });
}
