#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <csignal>
#include <string>

// Turns SIGTERM, SIGINT, SIGQUIT (Ctrl+\ beside Ctrl+C, taken as a stop request rather than a core dump) and
// SIGHUP (a closed terminal, a dropped session, a logout) into a call on the message thread. The handler
// only writes a byte into a pipe, all a signal handler may safely do, and the message loop watches the
// pipe's other end: a stop request needs no polling timer, which would wake a still console ten times a
// second. A SIGHUP that was ignored when the console started (nohup) stays ignored. Every request also ends
// the desktop's file dialog at once, if one is up (the tool is this process's child, ended with kill, which
// a handler may call): nobody is there to answer it, and no answer it gives after the request is taken.
//
// While a request is being handled the handlers stay installed: a further request is absorbed, so that the
// changes the first one keeps are written whole. Once waiting for them has become visible, a further request
// ends the process at once, from the handler itself: it writes a line prepared beforehand and exits. What the
// line says follows what is on disk: it is prepared again whenever a save lands (see renamed), and a request
// that comes while a save is being renamed into place is ended by that save's thread once the line is true, or,
// when the rename does not end within renameWaitSeconds (a disk that stopped answering), with the line as it
// was prepared before the rename.
class CTerminationSignal
{
public:
    // How long a request that is to end the process at once waits for a rename in flight.
    static constexpr unsigned renameWaitSeconds = 5;

    // What a request that ends the process at once writes (a line break is added) and its exit status.
    struct Ending
    {
        std::string text;
        int status = 1;
    };
    // Says what is true now. Called on the message thread and on the threads that write saves: it may only
    // read what those threads share safely.
    using Words = std::function<Ending()>;

    // Installs the handlers at once. A signal that comes before start waits in the pipe and is handled as
    // soon as start watches it.
    CTerminationSignal();
    // Lets go of the signals as release does, unless a request is to end the process at once: that holds
    // until the process ends, as the handler then needs nothing but the prepared line.
    ~CTerminationSignal();

    // Message thread: from now on every stop request calls onRequest there.
    void start (std::function<void()> onRequest);

    // Message thread: a request is being handled; further ones are absorbed until endAtOnce or
    // takeRequestsAgain.
    void absorbFurtherRequests();
    // Message thread: from now on a request writes the line (with a line break) to the error output and ends
    // the process with the status, at once. The line is copied here: the handler only writes its bytes.
    void endAtOnce (const juce::String& line, int exitStatus);
    // The same with what words says, asked now and again at each renamed.
    void endAtOnce (Words words);
    // Message thread: what a request began did not go on (the operator stopped waiting); the next request
    // reaches onRequest again.
    void takeRequestsAgain();

    // Lets go of the signals: a signal that was ignored stays ignored, every other one gets its default
    // action, which ends the process. The action found before is not put back when it was a handler
    // function: that is the message manager's own for SIGINT, which only sets a flag for a message loop
    // that is busy waiting or already gone.
    void release();
    // Takes the signals again after release.
    void install();

    // Any thread, around the rename that puts a save in place: a request that is to end the process at once
    // and comes in between waits for renamed, which prepares the words again and then ends the process with
    // them. The words are never a moment behind the file: the copy is in place, or it is not and never will be.
    // A rename that has not ended after renameWaitSeconds ends the process all the same, with the words
    // prepared before it.
    static void renaming();
    static void renamed();

private:
    std::function<void()> requested;
    bool watching = false;
    bool installed = false;
    bool hangUpIgnored = false;
    struct sigaction previousTerm = {}, previousInt = {}, previousQuit = {}, previousHup = {}, previousAlarm = {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CTerminationSignal)
};
