#pragma once

#include "TestHelpers.h"

#include <juce_core/juce_core.h>

#include <cerrno>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// A pseudo-terminal pair made by socat (once start is called) in a fresh temporary folder: the console opens getConsolePath(),
// the test reads what reaches the device end. Stopping socat closes both ends, as unplugging a widget does.
class SocatPtyPair
{
public:
    SocatPtyPair() : folder (TestHelpers::makeTemporaryFolder ("tavlo-serial")) {}

    ~SocatPtyPair()
    {
        stop();
        if (folder != juce::File())
            folder.deleteRecursively();
    }

    juce::String getConsolePath() const { return folder.getChildFile ("console").getFullPathName(); }
    juce::String getDevicePath() const { return folder.getChildFile ("device").getFullPathName(); }
    juce::File getFolder() const { return folder; }

    // Starts socat and waits until both links exist and the device end is open for reading.
    bool start()
    {
        if (folder == juce::File() || pid > 0)
            return false;

        const auto consoleEnd = "pty,raw,echo=0,link=" + getConsolePath().toStdString();
        const auto deviceEnd = "pty,raw,echo=0,link=" + getDevicePath().toStdString();
        std::vector<char*> argv { const_cast<char*> ("socat"), const_cast<char*> (consoleEnd.c_str()),
                                  const_cast<char*> (deviceEnd.c_str()), nullptr };

        // socat's own messages go nowhere: the links tell when it is ready.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addopen (&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const int spawned = posix_spawnp (&pid, "socat", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy (&actions);
        if (spawned != 0)
        {
            pid = 0;
            return false;
        }

        const auto deadline = juce::Time::getMillisecondCounter() + 5000;
        while (! (juce::File (getConsolePath()).exists() && juce::File (getDevicePath()).exists()))
        {
            if (juce::Time::getMillisecondCounter() > deadline)
                return false;
            juce::Thread::sleep (5);
        }

        deviceFd = ::open (getDevicePath().toRawUTF8(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        return deviceFd >= 0;
    }

    // Ends socat (it removes its links) and closes the device end.
    void stop()
    {
        if (deviceFd >= 0)
            ::close (deviceFd);
        deviceFd = -1;

        if (pid <= 0)
            return;
        ::kill (pid, SIGTERM);
        for (int i = 0; i < 200; ++i)
        {
            if (::waitpid (pid, nullptr, WNOHANG) == pid)
            {
                pid = 0;
                return;
            }
            juce::Thread::sleep (10);
        }
        ::kill (pid, SIGKILL);
        ::waitpid (pid, nullptr, 0);
        pid = 0;
    }

    // Reads until count bytes came or the line stayed quiet for quietMs.
    std::vector<juce::uint8> read (size_t count, int quietMs = 2000)
    {
        std::vector<juce::uint8> bytes;
        while (bytes.size() < count && deviceFd >= 0)
        {
            pollfd entry { deviceFd, POLLIN, 0 };
            if (::poll (&entry, 1, quietMs) != 1 || (entry.revents & POLLIN) == 0)
                break;
            juce::uint8 buffer[4096];
            const auto n = ::read (deviceFd, buffer, std::min (sizeof (buffer), count - bytes.size()));
            if (n <= 0)
                break;
            bytes.insert (bytes.end(), buffer, buffer + n);
        }
        return bytes;
    }

    // Everything that arrives until the line stays quiet for quietMs.
    std::vector<juce::uint8> readAll (int quietMs = 200) { return read ((size_t) -1 / 2, quietMs); }

private:
    juce::File folder;
    pid_t pid = 0;
    int deviceFd = -1;

    JUCE_DECLARE_NON_COPYABLE (SocatPtyPair)
};
