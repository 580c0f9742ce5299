#pragma once

#include <juce_core/juce_core.h>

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
} // namespace ProcessStatus
