#pragma once

#include <juce_core/juce_core.h>

#include <sys/types.h>

// A virtual X server of the test's own (Xvfb), for a test that takes the display away from the console: the
// X server that the test run shares with its other tests must stay. Stopped by its process id, at the latest
// when this goes.
class OwnXServer
{
public:
    OwnXServer() = default;
    ~OwnXServer();

    // Starts a server on the first free display number from firstNumber on (one whose lock file is missing
    // and that no other server takes meanwhile); true once it takes connections.
    bool start();
    void stop();
    bool isRunning() const { return pid > 0; }
    // ":N" while it runs.
    juce::String getName() const { return name; }

private:
    static constexpr int firstNumber = 700, lastNumber = 799;

    bool startOn (int number);

    pid_t pid = -1;
    juce::String name;

    JUCE_DECLARE_NON_COPYABLE (OwnXServer)
};
