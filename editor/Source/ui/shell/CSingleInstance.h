#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Keeps the console to one running instance per user. JUCE hands a second start's command line over only
// on Windows and macOS; here a local socket in the user's settings folder does it. The first console
// listens; a second start connects, hands over its command line and exits. A socket left behind by a
// console that crashed refuses connections: it is removed and replaced. Only peers of the same user are
// heard.
class CSingleInstance : private juce::Thread
{
public:
    using Receiver = std::function<void (const juce::String& commandLine)>;

    explicit CSingleInstance (const juce::File& socketFile);
    ~CSingleInstance() override;

    // The socket of the user's console: "console.socket" beside the settings file.
    static juce::File getDefaultSocketFile();

    // True when a running console took the command line (the caller then exits).
    bool handOver (const juce::String& commandLine);

    // Starts listening; each command line arrives on the message thread. False when the socket could not
    // be made (another console took it meanwhile, or the folder is not writable).
    bool listen (Receiver receiver);

    static constexpr int maxCommandLineBytes = 8192;

private:
    void run() override;
    void serve (int connection);

    juce::File socketFile;
    Receiver onCommandLine;
    int listenFd = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CSingleInstance)
};
