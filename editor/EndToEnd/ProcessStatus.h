#pragma once

#include <juce_core/juce_core.h>

#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

// What the system says about a running process, read from /proc.
namespace ProcessStatus
{
// The process's first thread has ended (gone or a zombie): the process has ended, or ends as soon as its other
// threads come back from the system calls that hold them (a write to a frozen disk).
inline bool hasMainThreadEnded (pid_t pid)
{
    const auto stat = juce::File ("/proc/" + juce::String (pid) + "/task/" + juce::String (pid) + "/stat").loadFileAsString();
    // The state follows the name, which is in parentheses and may hold any character.
    const auto state = stat.fromLastOccurrenceOf (")", false, false).trimStart().substring (0, 1);
    return state.isEmpty() || state == "Z" || state == "X";
}

// The processor time, in clock ticks, that the process's threads of this name have used so far: a thread that
// computes without pause gains ticks, one that waits gains none. -1 for a process that has gone.
inline juce::int64 getThreadTicks (pid_t pid, const juce::String& threadName)
{
    const juce::File tasks ("/proc/" + juce::String (pid) + "/task");
    if (! tasks.isDirectory())
        return -1;
    juce::int64 ticks = 0;
    for (const auto& task : tasks.findChildFiles (juce::File::findDirectories, false))
    {
        if (task.getChildFile ("comm").loadFileAsString().trimEnd() != threadName)
            continue;
        // After the name in parentheses: the state, ten more fields, then the user and system times.
        const auto fields = juce::StringArray::fromTokens (
            task.getChildFile ("stat").loadFileAsString().fromLastOccurrenceOf (")", false, false).trim(), " ", "");
        if (fields.size() > 12)
            ticks += fields[11].getLargeIntValue() + fields[12].getLargeIntValue();
    }
    return ticks;
}

// How many bytes the process has read through read calls so far.
inline juce::int64 getBytesRead (pid_t pid)
{
    juce::StringArray lines;
    juce::File ("/proc/" + juce::String (pid) + "/io").readLines (lines);
    for (const auto& line : lines)
        if (line.startsWith ("rchar:"))
            return line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();
    return 0;
}

// The signal is ignored by the process (as nohup leaves SIGHUP for what it starts).
inline bool ignoresSignal (pid_t pid, int number)
{
    juce::StringArray lines;
    juce::File ("/proc/" + juce::String (pid) + "/status").readLines (lines);
    for (const auto& line : lines)
        if (line.startsWith ("SigIgn:"))
            return ((juce::uint64) line.fromFirstOccurrenceOf (":", false, false).trim().getHexValue64() >> (number - 1) & 1) != 0;
    return false;
}

// The process holds a descriptor open on the file with this device and inode (also one that has lost its
// last name). False for a process that has gone.
inline bool holdsOpen (pid_t pid, dev_t device, ino_t inode)
{
    const auto folder = "/proc/" + std::to_string (pid) + "/fd";
    DIR* descriptors = ::opendir (folder.c_str());
    if (descriptors == nullptr)
        return false;
    bool held = false;
    while (auto* entry = ::readdir (descriptors))
    {
        struct stat status {};
        if (entry->d_name[0] != '.' && ::stat ((folder + "/" + entry->d_name).c_str(), &status) == 0
            && status.st_dev == device && status.st_ino == inode)
        {
            held = true;
            break;
        }
    }
    ::closedir (descriptors);
    return held;
}
} // namespace ProcessStatus
