#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <optional>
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

    // Started in the working folder given, else in the test's own.
    bool start (const juce::StringArray& arguments = {}, const juce::File& workingFolder = {});
    // The same with arguments given as bytes, which need not be text (a path from an old medium).
    bool startWithArgumentBytes (const std::vector<std::string>& argumentBytes, const juce::File& workingFolder);
    // Started with SIGHUP ignored, as nohup starts a program: set before start.
    void setHangUpIgnored (bool ignored) { hangUpIgnored = ignored; }

    // What the console's standard streams are when it starts.
    enum class Streams
    {
        logged,             // output and error output into the log file, the input the test's own
        pipeWithoutReader,  // output and error output into a pipe whose reader has gone (`| tee` and its terminal closed)
        closed,             // all three closed (`<&- >&- 2>&-`)
        full                // output and error output into /dev/full (a full disk)
    };
    // Set before start. Only logged streams leave a log: getLog is empty otherwise.
    void setStreams (Streams streams) { standardStreams = streams; }
    // Before a start: the console's environment is the test's with this variable set (DISPLAY: an X server the
    // test started), or removed without a value.
    void setEnvironment (const std::string& name, std::optional<std::string> value);
    // Before a start: a program that is started instead with these arguments and then executes the console in
    // its own process (for example "unshare -n"), so that the process found by its PID is the console.
    void setLauncher (std::vector<std::string> launcherAndArguments);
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
    std::map<std::string, std::optional<std::string>> environmentChanges;
    std::vector<std::string> launcher;
    pid_t pid = -1;
    bool finished = false, normalExit = false, hangUpIgnored = false;
    Streams standardStreams = Streams::logged;
    int exitCode = -1;

    JUCE_DECLARE_NON_COPYABLE (ConsoleProcess)
};
