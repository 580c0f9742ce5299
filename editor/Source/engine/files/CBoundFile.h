#pragma once

#include <juce_core/juce_core.h>

#include <mutex>
#include <sys/types.h>

// The file a show is bound to: the name it was opened or saved under, the file that name led to then (its
// device and inode, following links as the system does) and that file's real path. The show is written only
// while its name still leads to that file: a save checks it just before it replaces the file (CReplacedFile),
// and the console's own save, which renames a new file over the old one, moves the binding to the new file.
// Bound on the message thread, checked and moved on by the save worker.
class CBoundFile
{
public:
    struct Identity
    {
        dev_t device = 0;
        ino_t inode = 0;
        bool known = false;

        bool operator== (const Identity& other) const;
        bool operator!= (const Identity& other) const { return ! operator== (other); }

        // The file the name leads to now; unknown when it leads to nothing.
        static Identity of (const juce::File& name);
        static Identity ofDescriptor (int fd);
    };

    // Bound to what the name leads to now. A name that leads to nothing yet (a new file chosen in the save
    // dialog) is bound to the file that its first save makes.
    explicit CBoundFile (const juce::File& name);
    // Bound to the file identified beforehand: an open takes it before it reads, so that a file replaced
    // while it was read is refused at the next save rather than overwritten.
    CBoundFile (const juce::File& name, Identity identity);

    const juce::File& getName() const { return name; }
    // The file's real path when it was bound (no link in it); the name itself when it could not be found.
    const juce::File& getRealFile() const { return realFile; }

    // Just before a write of the name replaces a file: ok when the name leads to the bound file and that is
    // the file to be replaced (found at target, the real path the write resolved). Otherwise the write is
    // refused, with the file bound, what the name leads to now, and what the operator can do.
    juce::Result checkReplacing (const juce::File& nameWritten, Identity replacing, const juce::File& target) const;
    // After a write of the name renamed its new file into place: the show is bound to that file now.
    void follow (Identity written);

private:
    const juce::File name;
    const juce::File realFile;
    mutable std::mutex lock;
    Identity identity;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CBoundFile)
};
