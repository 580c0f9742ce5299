#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <string>

// Keeps the console to one running instance per user. JUCE hands a second start's command line over only
// on Windows and macOS; here a local socket in the user's settings folder does it. The first console
// listens; a second start connects, hands over its command line, confirms the console's answer and
// exits. The console opens a line only once it is confirmed, so a second start that gave up waiting is
// never opened late. Peers are served side by side, each within a deadline, so a slow one delays nobody.
// A socket left behind by a console that crashed refuses connections: it is removed and replaced. Only
// peers of the same user are heard.
class CSingleInstance : private juce::Thread
{
public:
    // The line's bytes as the peer sent them: a path in it need not be text (see CCommandLinePath).
    using Receiver = std::function<void (const std::string& commandLine)>;

    // answerTimeoutMs: how long a second start waits for the running console's answer; peerTimeoutMs:
    // how long the console gives one peer to send its line and to confirm the answer.
    explicit CSingleInstance (const juce::File& socketFile, int answerTimeoutMs = 5000, int peerTimeoutMs = 10000);
    ~CSingleInstance() override;

    // The socket of the user's console: "console.socket" beside the settings file.
    static juce::File getDefaultSocketFile();

    enum class HandOver
    {
        taken,        // a running console took the command line; the caller exits
        noConsole,    // nobody listens: the caller becomes the console
        noAnswer      // a console is there but did not take the line in time; it will not open it later
    };
    HandOver handOver (const std::string& commandLine);

    // Starts listening; each command line arrives on the message thread. False when the socket could not
    // be made (another console took it meanwhile, or the folder is not writable).
    bool listen (Receiver receiver);

    static constexpr int maxCommandLineBytes = 8192;

private:
    struct Peer;

    void run() override;
    // Reads what the peer sent; false when it is done with (answered, abandoned or refused).
    bool serve (Peer& peer);

    juce::File socketFile;
    const int answerTimeoutMs, peerTimeoutMs;
    Receiver onCommandLine;
    int listenFd = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CSingleInstance)
};
