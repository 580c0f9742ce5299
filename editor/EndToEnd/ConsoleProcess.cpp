#include "ConsoleProcess.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

ConsoleProcess::ConsoleProcess (const juce::File& homeFolder) : home (homeFolder) {}

ConsoleProcess::~ConsoleProcess()
{
    if (pid > 0 && isRunning())
    {
        kill (pid, SIGKILL);
        waitpid (pid, nullptr, 0);
    }
}

bool ConsoleProcess::start (const juce::StringArray& arguments, const juce::File& workingFolder)
{
    std::vector<std::string> bytes;
    for (auto& a : arguments)
        bytes.push_back (a.toStdString());
    return startWithArgumentBytes (bytes, workingFolder);
}

bool ConsoleProcess::startWithArgumentBytes (const std::vector<std::string>& argumentBytes, const juce::File& workingFolder)
{
    // The console's environment is the test's, with its own home and configuration folders.
    // Without a runtime folder of the test's own, the console's socket is an abstract one, which leaves no
    // file anywhere, whatever folder the test's environment names. HOME and XDG_CONFIG_HOME as bytes, which
    // need not be text.
    std::map<std::string, std::optional<std::string>> changes { { "XDG_RUNTIME_DIR", std::nullopt } };
    for (const auto& [name, value] : environmentChanges)
        changes[name] = value;
    const auto homeName = homeBytes.empty() ? home.getFullPathName().toStdString() : homeBytes;
    changes["HOME"] = homeName;
    changes["XDG_CONFIG_HOME"] = homeName + "/.config";
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e)
    {
        const std::string entry (*e);
        if (changes.count (entry.substr (0, entry.find ('='))) == 0)
            environment.push_back (entry);
    }
    for (const auto& [name, value] : changes)
        if (value.has_value())
            environment.push_back (name + "=" + *value);

    auto argumentTexts = launcher;
    argumentTexts.push_back (TAVLO_APP);
    argumentTexts.insert (argumentTexts.end(), argumentBytes.begin(), argumentBytes.end());

    std::vector<char*> argv, envp;
    for (auto& a : argumentTexts)
        argv.push_back (a.data());
    argv.push_back (nullptr);
    for (auto& e : environment)
        envp.push_back (e.data());
    envp.push_back (nullptr);

    const auto log = home.getChildFile ("console.log").getFullPathName().toStdString();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    int pipeEnds[2] = { -1, -1 };
    switch (standardStreams)
    {
        case Streams::logged:
            posix_spawn_file_actions_addopen (&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            break;
        case Streams::pipeWithoutReader:
            if (::pipe2 (pipeEnds, O_CLOEXEC) != 0)
            {
                posix_spawn_file_actions_destroy (&actions);
                return false;
            }
            // The reader has gone before the console writes its first line.
            ::close (pipeEnds[0]);
            posix_spawn_file_actions_adddup2 (&actions, pipeEnds[1], 1);
            break;
        case Streams::closed:
            for (const int fd : { 0, 1, 2 })
                posix_spawn_file_actions_addclose (&actions, fd);
            break;
        case Streams::full:
            posix_spawn_file_actions_addopen (&actions, 1, "/dev/full", O_WRONLY, 0);
            break;
    }
    if (standardStreams != Streams::closed)
        posix_spawn_file_actions_adddup2 (&actions, 1, 2);
    const auto folder = workingFolder.getFullPathName().toStdString();
    if (! folder.empty())
        posix_spawn_file_actions_addchdir_np (&actions, folder.c_str());
    // The stop signals and SIGPIPE as a terminal gives them to an operator's console, also when the tests run
    // under nohup (which would leave SIGHUP ignored); or SIGHUP ignored, as nohup leaves it: a signal ignored
    // here stays ignored in the program started.
    struct sigaction ignore = {}, before = {};
    ignore.sa_handler = SIG_IGN;
    if (hangUpIgnored)
        sigaction (SIGHUP, &ignore, &before);
    posix_spawnattr_t attributes;
    posix_spawnattr_init (&attributes);
    sigset_t defaults, none;
    sigemptyset (&defaults);
    for (const int number : { SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE })
        if (number != SIGHUP || ! hangUpIgnored)
            sigaddset (&defaults, number);
    // A console that dumps its core (SIGQUIT at its default action) leaves none in the test's folder.
    rlimit coreLimit {};
    ::getrlimit (RLIMIT_CORE, &coreLimit);
    const rlimit noCore { 0, coreLimit.rlim_max };
    ::setrlimit (RLIMIT_CORE, &noCore);
    sigemptyset (&none);
    posix_spawnattr_setsigdefault (&attributes, &defaults);
    posix_spawnattr_setsigmask (&attributes, &none);
    posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    const int result = posix_spawnp (&pid, argumentTexts[0].c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy (&attributes);
    ::setrlimit (RLIMIT_CORE, &coreLimit);
    if (pipeEnds[1] >= 0)
        ::close (pipeEnds[1]);
    if (hangUpIgnored)
        sigaction (SIGHUP, &before, nullptr);
    posix_spawn_file_actions_destroy (&actions);
    if (result != 0)
        pid = -1;
    return pid > 0;
}

void ConsoleProcess::setEnvironment (const std::string& name, std::optional<std::string> value)
{
    environmentChanges[name] = std::move (value);
}

void ConsoleProcess::setLauncher (std::vector<std::string> launcherAndArguments)
{
    launcher = std::move (launcherAndArguments);
}

bool ConsoleProcess::isRunning()
{
    if (pid <= 0 || finished)
        return false;

    int status = 0;
    const auto ended = waitpid (pid, &status, WNOHANG);
    if (ended != pid)
        return ended == 0;

    finished = true;
    normalExit = WIFEXITED (status);
    exitCode = normalExit ? WEXITSTATUS (status) : -WTERMSIG (status);
    return false;
}

bool ConsoleProcess::waitForExit (int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (isRunning())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::Thread::sleep (10);
    }
    return finished;
}
