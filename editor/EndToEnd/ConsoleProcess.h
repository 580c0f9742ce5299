#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <sys/types.h>
#include <vector>

// The built console started as an operator starts it, with a home folder of the test's own (settings,
// default project), its output kept in a log file there. Killed if a test leaves it running.
class ConsoleProcess
{
public:
    explicit ConsoleProcess (const juce::File& homeFolder);
    ~ConsoleProcess();

    // The console's HOME (XDG_CONFIG_HOME its ".config") as bytes, which need not be text; by default the
    // home folder given, which keeps the log in any case.
    void setHomeBytes (const std::string& bytes) { homeBytes = bytes; }

    // An environment variable of the console's own (DISPLAY: an X server the test started), set for the
    // next start.
    void setEnvironment (const juce::String& name, const juce::String& value) { extraEnvironment.set (name, value); }
    // Started in the working folder given, else in the test's own.
    bool start (const juce::StringArray& arguments = {}, const juce::File& workingFolder = {});
    // The same with arguments given as bytes, which need not be text (a path from an old medium).
    bool startWithArgumentBytes (const std::vector<std::string>& argumentBytes, const juce::File& workingFolder);
    // Started with SIGHUP ignored, as nohup starts a program: set before start.
    void setHangUpIgnored (bool ignored) { hangUpIgnored = ignored; }
    pid_t getPID() const { return pid; }
    bool isRunning();

    // Waits for the console to end by itself; true when it did within the time. exitedNormally and
    // exitCode then say how.
    bool waitForExit (int timeoutMs);
    bool exitedNormally() const { return normalExit; }
    int getExitCode() const { return exitCode; }

    juce::String getLog() const { return home.getChildFile ("console.log").loadFileAsString(); }

private:
    juce::File home;
    std::string homeBytes;
    juce::StringPairArray extraEnvironment { false };
    pid_t pid = -1;
    bool finished = false, normalExit = false, hangUpIgnored = false;
    int exitCode = -1;

    JUCE_DECLARE_NON_COPYABLE (ConsoleProcess)
};
