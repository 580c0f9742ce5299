#pragma once

#include <juce_core/juce_core.h>

// Reads a whole file that was named from outside (a command line, a second start, a dialog, a folder
// listing). Only a regular file (after following links) is opened, and read only up to a size limit: opening a
// device can have effects of its own, /dev/zero would be read without end and a FIFO would block its reader.
// The kind of file is checked before the open, and the open itself never waits.
class CRegularFileReader
{
public:
    // On failure the bytes are empty and the result says why, naming the file.
    static juce::Result read (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& bytes);

private:
    CRegularFileReader() = delete;
};
