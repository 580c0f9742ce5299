/*
 * Claims a name for a show's auto-saved copy by holding a write lock on a hidden lock file beside
 * it. hold tries the own name first, then numbered names "-2", "-3" and on up to maxNames, and
 * keeps the first one no other holder has locked. take opens the lock file and locks it. release
 * removes the file and closes it. ownNameOf turns a numbered name back into the own one. One lock
 * is held at a time: each take and hold lets go of the last one first.
 */
#include "CCopyNameLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// For "show-3.dmx" the lock file is ".show-3.dmx.lock" in the same folder.
std::string lockFileOf (const juce::File& copy)
{
    return copy.getSiblingFile ("." + copy.getFileName() + ".lock").getFullPathName().toStdString();
}
} // namespace

CCopyNameLock::~CCopyNameLock()
{
    release();
}

juce::File CCopyNameLock::hold (const juce::File& own)
{
    // Asked again for the same own name while a name is held: the disk is not touched.
    if (own == ownName && heldName != juce::File())
        return heldName;
    release();
    ownName = own;
    for (int number = 1; number <= maxNames; ++number)
    {
        const auto name = numbered (own, number);
        const auto taken = take (name);
        if (taken == Taken::heldElsewhere)
            continue;
        // Without locks, as the console wrote before it took any: the own name.
        heldName = taken == Taken::held ? name : own;
        return heldName;
    }
    // Every name from 1 to maxNames is locked by another holder, so an empty file means no copy
    // name.
    return {};
}

void CCopyNameLock::release()
{
    if (fd >= 0)
    {
        // Removed while the lock is still held: whoever opens it from here makes a new one.
        ::unlink (lockPath.c_str());
        ::close (fd);
    }
    // Reset even when nothing was held, so heldName is empty after any release.
    fd = -1;
    lockPath.clear();
    heldName = juce::File();
}

CCopyNameLock::Taken CCopyNameLock::take (const juce::File& copy)
{
    release();
    const auto path = lockFileOf (copy);
    // A holder that lets go removes the file: a lock taken on a file that is no longer at the name is taken again.
    for (int attempt = 0; attempt < 16; ++attempt)
    {
        // O_NOFOLLOW makes the open fail on a symlink at the lock's name, and that failure counts
        // as no lock at all.
        const int opened = ::open (path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (opened < 0)
            return Taken::noLock;
        struct flock lock {};
        // The zeroed struct gives start 0 and length 0, which covers the whole file. F_OFD_SETLK
        // does not wait: a lock another descriptor holds fails at once with EAGAIN or EACCES.
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        if (::fcntl (opened, F_OFD_SETLK, &lock) != 0)
        {
            const int error = errno;
            ::close (opened);
            return error == EAGAIN || error == EACCES ? Taken::heldElsewhere : Taken::noLock;
        }
        struct stat locked, named;
        // The same device and inode on both sides mean the locked file is still the one the path
        // names.
        if (::fstat (opened, &locked) == 0 && ::lstat (path.c_str(), &named) == 0 && locked.st_dev == named.st_dev
            && locked.st_ino == named.st_ino)
        {
            fd = opened;
            lockPath = path;
            heldName = copy;
            return Taken::held;
        }
        ::close (opened);
    }
    // Sixteen opens without a file that stays at the name count as no lock, which hold answers
    // with the own name.
    return Taken::noLock;
}

juce::File CCopyNameLock::numbered (const juce::File& own, int number)
{
    // Number 1, and anything below it, is the own name itself.
    if (number <= 1)
        return own;
    // For "show.dmx" and 3 this gives "show-3.dmx".
    return own.getSiblingFile (own.getFileNameWithoutExtension() + "-" + juce::String (number) + own.getFileExtension());
}

juce::File CCopyNameLock::ownNameOf (const juce::File& copy)
{
    const auto stem = copy.getFileNameWithoutExtension();
    const auto dash = stem.lastIndexOfChar ('-');
    const auto digits = stem.substring (dash + 1);
    const auto number = digits.getIntValue();
    // "show-3.dmx" goes back to "show.dmx". "show-03.dmx", "show-1.dmx", "-2.dmx" and "show.dmx"
    // (no dash, so dash is -1) are already own names and come back as they are.
    if (dash <= 0 || ! digits.containsOnly ("0123456789") || digits.startsWithChar ('0') || number < 2 || number > maxNames)
        return copy;
    return copy.getSiblingFile (stem.substring (0, dash) + copy.getFileExtension());
}

juce::String CCopyNameLock::describeKeptApart (const juce::File& copy)
{
    return "Another TavloDMX console has this show open. The changes made here are auto-saved apart, in \""
           + copy.getFileName() + "\", and the next open of the show offers the newest copy.";
}
