#pragma once

#include "CConsoleSocketPlace.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <string>
#include <sys/types.h>

// Keeps the console to one running instance per user. JUCE hands a second start's command line over only
// on Windows and macOS; here a local socket does it (CConsoleSocketPlace says where). The first console
// listens; a second start connects, hands over its message (CHandOverMessage), confirms the console's answer
// and exits. The console opens a message only once it is confirmed, so a second start that gave up waiting
// is never opened late. Peers are served side by side, each within a deadline, so a slow one delays nobody.
// The socket is bound first, so that of two starts at once one holds it and the other hands over; a socket
// file left behind by a console that crashed (the name in use, nobody answering) is then removed and
// replaced, by one start at a time. Only peers of the same user are heard, and a second start hands over
// only to a console of its own user.
class CSingleInstance : private juce::Thread
{
public:
    // The message's bytes as the peer sent them, whole and checked by CHandOverMessage::read; the path in it
    // need not be text (see CCommandLinePath).
    using Receiver = std::function<void (const std::string& message)>;

    // answerTimeoutMs: how long a second start waits for the running console's answer; peerTimeoutMs:
    // how long the console gives one peer to send its message and to confirm the answer.
    explicit CSingleInstance (const CConsoleSocketPlace& place, int answerTimeoutMs = 5000, int peerTimeoutMs = 10000);
    ~CSingleInstance() override;

    enum class HandOver
    {
        taken,        // a running console took the message; the caller exits
        noConsole,    // nobody of this user listens: the caller becomes the console
        noAnswer      // a console is there but did not take the message in time; it will not open it later
    };
    HandOver handOver (const std::string& message);

    // Starts listening; each message arrives on the message thread. False when the socket could not be made
    // (another console took it meanwhile, or getProblem says why).
    bool listen (Receiver receiver);
    bool isListening() const { return listenFd >= 0; }
    // Why the last listen failed, for the operator; empty when another console of this user listens.
    juce::String getProblem() const { return problem; }
    // What the console says, on its error output and in a notice, when it cannot keep to one console.
    static juce::String describeNoSingleConsole (const juce::String& problem);

    // For tests: called in listen before each of these steps, so that another start can be made to come in
    // between.
    enum class Step
    {
        binding,             // before the socket is bound
        removingALeftSocket  // the name in use and nobody answering, before the socket file there is removed
    };
    void setBeforeStep (std::function<void (Step)> call) { beforeStep = std::move (call); }

private:
    struct Peer;

    void run() override;
    // Reads what the peer sent; false when it is done with (answered, abandoned or refused).
    bool serve (Peer& peer);
    // Binds the listening socket to the address and listens; false with errno set when either failed.
    bool bindAndListen (const sockaddr_un& address, socklen_t length);
    void stopListening();

    const CConsoleSocketPlace place;
    const int answerTimeoutMs, peerTimeoutMs;
    Receiver onMessage;
    std::function<void (Step)> beforeStep;
    int listenFd = -1;
    // The socket file made, so that only that one is removed at the end.
    dev_t boundDevice = 0;
    ino_t boundInode = 0;
    juce::String problem;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CSingleInstance)
};
