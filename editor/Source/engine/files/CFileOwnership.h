#pragma once

#include <juce_core/juce_core.h>

#include <sys/stat.h>

// Who may use a file stays as it was when a save replaces its content: the new file, written beside it, is
// given the old one's owner, group and mode before it is renamed over it. A file made new gets the mode that
// open would give it under the process's umask (0666 & ~umask).
class CFileOwnership
{
public:
    // The process's umask, read without changing it: another thread may be making a file meanwhile.
    static mode_t getUmask();

    // Gives the new file, open at fd, what the file it replaces had (replaced), or a new file's mode when
    // replaced is null. A kept mode never carries the set-user-ID or set-group-ID bit. Root keeps any owner
    // and group; a user, whom the system lets give a file only to a group they belong to, keeps what they
    // may, and notKept then says what changed and why (the text is still saved: it must not be lost). Fails
    // with the reason when the mode cannot be given, or when root cannot keep the owner.
    static juce::Result give (int fd, const struct stat* replaced, const juce::String& path, juce::String& notKept);

private:
    CFileOwnership() = delete;
};
