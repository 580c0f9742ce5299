#pragma once

#include <juce_core/juce_core.h>

#include <sys/stat.h>

// Reads a file that was named from outside (a command line, a second start, a dialog, a folder listing),
// whole or only its start. Only a regular file (after following links) is opened, and read only up to a size
// limit: opening a device can have effects of its own, /dev/zero would be read without end and a FIFO would
// block its reader. The kind of file is checked before the open, and the open itself never waits.
class CRegularFileReader
{
public:
    // On failure the bytes are empty and the result says why, naming the file.
    static juce::Result read (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& bytes);
    // The first maxBytes of such a file, or all of a shorter one: only the start of a large file is read.
    static juce::Result readStart (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& bytes);

    // A descriptor for reading a regular file, opened without the effects an open of another kind of file
    // has: the kind is checked before the open, the open never waits, and what was opened is checked again.
    struct Opened
    {
        int fd = -1;     // -1 when not opened
        int error = 0;   // the system's reason when not opened; 0 when the name is no regular file
        struct stat status {};
    };
    // followLinks false refuses a link as no regular file. The caller closes the descriptor.
    static Opened openRegular (const juce::File& file, bool followLinks);

private:
    // A longer file is refused when the whole file is wanted, and read only up to maxBytes otherwise.
    static juce::Result readBounded (const juce::File& file, juce::int64 maxBytes, bool wholeFile, juce::MemoryBlock& bytes);

    CRegularFileReader() = delete;
};
