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
    // Lets go of the signals as release does.
    ~CTerminationSignal();

    // Message thread: from now on every stop request calls onRequest there.
    void start (std::function<void()> onRequest);
    // Lets go of the signals, so that a quit under way, stuck on a stalled disk for instance, can still be
    // ended by another request: a signal that was ignored stays ignored, every other one gets its default
    // action, which ends the process. The action found before is not put back when it was a handler
    // function: that is the message manager's own for SIGINT, which only sets a flag for a message loop
    // that is busy waiting or already gone. Safe inside onRequest.
    void release();
    // Takes the signals again after release, when what was under way (a quit) did not go on.
    void install();

private:
    std::function<void()> requested;
    bool watching = false;
    bool installed = false;
    struct sigaction previousTerm = {}, previousInt = {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CTerminationSignal)
};
