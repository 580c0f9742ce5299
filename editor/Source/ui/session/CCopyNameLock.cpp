#include "CCopyNameLock.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// The byte of the lock file that stands for a copy's name: FNV-1a of the name's bytes, cut to 31 bits so that
// any file system takes the offset (two names on one byte only cost a numbered name). The same in every
// build, so that consoles of two versions keep apart too.
off_t byteOf (const juce::File& copy)
{
    std::uint64_t hash = 14695981039346656037ull;
    const auto name = copy.getFileName();
    for (const char* c = name.toRawUTF8(); *c != 0; ++c)
        hash = (hash ^ (unsigned char) *c) * 1099511628211ull;
    return (off_t) (hash >> 33);
}
} // namespace

CCopyNameLock::~CCopyNameLock()
{
    release();
}

juce::File CCopyNameLock::hold (const juce::File& own)
{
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
    return {};
}

void CCopyNameLock::release()
{
    // The lock goes with the descriptor; nothing is written.
    if (fd >= 0)
        ::close (fd);
    fd = -1;
    heldName = juce::File();
}

CCopyNameLock::Taken CCopyNameLock::take (const juce::File& copy)
{
    release();
    const auto path = lockFileIn (copy.getParentDirectory()).getFullPathName();
    const int opened = ::open (path.toRawUTF8(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (opened < 0)
        return Taken::noLock;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = byteOf (copy);
    lock.l_len = 1;
    if (::fcntl (opened, F_OFD_SETLK, &lock) != 0)
    {
        const int error = errno;
        ::close (opened);
        return error == EAGAIN || error == EACCES ? Taken::heldElsewhere : Taken::noLock;
    }
    fd = opened;
    heldName = copy;
    return Taken::held;
}

juce::File CCopyNameLock::numbered (const juce::File& own, int number)
{
    if (number <= 1)
        return own;
    return own.getSiblingFile (own.getFileNameWithoutExtension() + "-" + juce::String (number) + own.getFileExtension());
}

juce::File CCopyNameLock::ownNameOf (const juce::File& copy)
{
    const auto stem = copy.getFileNameWithoutExtension();
    const auto dash = stem.lastIndexOfChar ('-');
    const auto digits = stem.substring (dash + 1);
    const auto number = digits.getIntValue();
    if (dash <= 0 || ! digits.containsOnly ("0123456789") || digits.startsWithChar ('0') || number < 2 || number > maxNames)
        return copy;
    return copy.getSiblingFile (stem.substring (0, dash) + copy.getFileExtension());
}

juce::String CCopyNameLock::describeKeptApart (const juce::File& copy)
{
    return "Another TavloDMX console has this show open. The changes made here are auto-saved apart, in \""
           + copy.getFileName() + "\", and the next open of the show offers the newest copy.";
}
