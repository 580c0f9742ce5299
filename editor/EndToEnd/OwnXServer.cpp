/*
 * Starts a private Xvfb server on the first display number in the range whose /tmp lock file is
 * absent, waiting until the server reports through a pipe that it takes connections. Its pid and
 * display name are kept until stop, which the destructor also calls.
 */
#include "OwnXServer.h"

#include "TestDeadline.h"
#include "ToolProcess.h"

#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

OwnXServer::~OwnXServer()
{
    stop();
}

bool OwnXServer::start()
{
    // The loop ends as soon as one number succeeds, since startOn sets pid.
    for (int number = firstNumber; number <= lastNumber && pid <= 0; ++number)
        if (! juce::File ("/tmp/.X" + juce::String (number) + "-lock").exists())
            startOn (number);
    return pid > 0;
}

bool OwnXServer::startOn (int number)
{
    // The server writes its display number into the pipe once it takes connections; it ends instead when
    // another server holds the number.
    int ready[2];
    if (::pipe2 (ready, O_CLOEXEC) != 0)
        return false;
    const auto display = ":" + juce::String (number);
    std::vector<std::string> arguments { "Xvfb", display.toStdString(), "-displayfd", "3", "-screen", "0",
                                         "1280x800x24", "-nolisten", "tcp" };
    // The write end is closed here right after the start, so a server that ends without writing
    // makes read return 0 instead of waiting out the deadline.
    const pid_t started = startTool (arguments, "/dev/null", ready[1]);
    ::close (ready[1]);
    if (started <= 0)
    {
        ::close (ready[0]);
        return false;
    }

    juce::String written;
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) TestDeadline::hangMs;
    for (;;)
    {
        pollfd readable { ready[0], POLLIN, 0 };
        // Unsigned subtraction wraps once the deadline passes; the int cast then turns negative.
        const auto left = (int) (end - juce::Time::getMillisecondCounter());
        if (left <= 0 || ::poll (&readable, 1, left) <= 0)
            break;
        char bytes[16];
        const auto count = ::read (ready[0], bytes, sizeof (bytes));
        if (count <= 0)
            break;
        written += juce::String (bytes, (size_t) count);
        if (written.containsChar ('\n'))
            break;
    }
    ::close (ready[0]);

    // For number 5 the server writes "5\n"; an empty or other reply kills and reaps it.
    if (written.trim() != juce::String (number))
    {
        ::kill (started, SIGTERM);
        ::waitpid (started, nullptr, 0);
        return false;
    }
    pid = started;
    name = display;
    return true;
}

void OwnXServer::stop()
{
    if (pid <= 0)
        return;
    ::kill (pid, SIGTERM);
    ::waitpid (pid, nullptr, 0);
    // With pid reset, a second stop or the destructor does nothing.
    pid = -1;
    name = {};
}
