#pragma once

#include <juce_core/juce_core.h>

#include <functional>

class CReplacedFile;

// Replaces a file's content atomically: the text goes into a temporary file beside the target, which is
// flushed, synced and renamed over it, and the folder is synced after the rename. A failed or interrupted
// write leaves the previous file whole; every failure is reported with the file and the system's reason.
// Every file the console replaces (the show, its auto-saved copy, the settings, a script) is written here.
class CAtomicFileWriter
{
public:
    using TextWriter = std::function<void (juce::OutputStream&)>;

    // Replaces the file's content with the text as UTF-8; missing parent folders are made. A symbolic link
    // is followed as the system follows it and its target written, so the link stays; a loop or more links
    // than the system follows is refused. A file the operator may not write (marked read-only) is refused
    // as the system would refuse to write it in place; root may, as the system lets root. Temporaries that
    // an earlier, interrupted write of the same file left beside it are removed first; one that another
    // writer still holds is left.
    static juce::Result write (const juce::File& target, const juce::String& text);
    static juce::Result write (const juce::File& target, const void* utf8, size_t numBytes);
    // The same with the text written by writeText into a buffered stream on the temporary file, so that a
    // large text need not be held in memory whole. A writeText that throws (out of memory while rendering)
    // is a failed write. Given a replaced, the file that the text replaces is left open in it, so that its
    // storage is freed when the caller lets it go rather than in the rename; one made for a show bound to its
    // file refuses the write, just before the rename, unless the target still leads to that file.
    static juce::Result write (const juce::File& target, const TextWriter& writeText, CReplacedFile* replaced = nullptr);

private:
    CAtomicFileWriter() = delete;
};
