#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <csignal>

// Turns SIGTERM and SIGINT into a call on the message thread. The handler only writes a byte into a pipe,
// all a signal handler may safely do, and the message loop watches the pipe's other end: a stop request
// needs no polling timer, which would wake a still console ten times a second.
class CTerminationSignal
{
public:
    // Installs the handlers at once. A signal that comes before start waits in the pipe and is handled as
    // soon as start watches it.
    CTerminationSignal();
    // Gives the signals back their earlier actions.
    ~CTerminationSignal();

    // Message thread: from now on every stop request calls onRequest there.
    void start (std::function<void()> onRequest);
    // Gives the signals back the actions they had before (normally the default one, which ends the process),
    // so that a quit under way, stuck on a stalled disk for instance, can still be ended by another request.
    // Safe inside onRequest.
    void release();

private:
    std::function<void()> requested;
    bool watching = false;
    bool installed = false;
    struct sigaction previousTerm = {}, previousInt = {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CTerminationSignal)
};
