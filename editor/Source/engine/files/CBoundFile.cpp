/*
 * Identifies a file by the device and inode that stat reports, and stat follows links.
 * checkReplacing compares the bound identity with what the name and the file being replaced are at
 * save time. The identity is read and changed only under the mutex, because binding, checking and
 * following run on different threads; the name and real path are fixed when the object is made.
 */
#include "CBoundFile.h"

#include "CLinkTarget.h"

#include <sys/stat.h>

namespace
{
CBoundFile::Identity identityFrom (const struct stat& status)
{
    return { status.st_dev, status.st_ino, true };
}

juce::File realFileOf (const juce::File& name)
{
    juce::File real;
    // A name that cannot be resolved, such as one with nothing there yet, stands as its own real
    // path.
    return CLinkTarget::resolve (name, real).wasOk() ? real : name;
}

const char* const whatToDo = " Nothing was written. To save the show, choose its file with \"Export Project...\".";
} // namespace

bool CBoundFile::Identity::operator== (const Identity& other) const
{
    // Two unknown identities compare equal, and device and inode matter only when both are known.
    return known == other.known && (! known || (device == other.device && inode == other.inode));
}

CBoundFile::Identity CBoundFile::Identity::of (const juce::File& name)
{
    struct stat status;
    // An empty File names nothing, so it is not handed to stat.
    if (name == juce::File() || ::stat (name.getFullPathName().toRawUTF8(), &status) != 0)
        return {};
    return identityFrom (status);
}

CBoundFile::Identity CBoundFile::Identity::ofDescriptor (int fd)
{
    struct stat status;
    if (fd < 0 || ::fstat (fd, &status) != 0)
        return {};
    return identityFrom (status);
}

CBoundFile::CBoundFile (const juce::File& boundName) : CBoundFile (boundName, Identity::of (boundName))
{
}

CBoundFile::CBoundFile (const juce::File& boundName, Identity boundIdentity)
    : name (boundName), realFile (realFileOf (boundName)), identity (boundIdentity)
{
}

juce::Result CBoundFile::checkReplacing (const juce::File& nameWritten, Identity replacing, const juce::File& target) const
{
    Identity bound;
    {
        // Copied under the lock, so a follow() on another thread cannot change it in the middle of
        // the comparisons.
        const std::lock_guard<std::mutex> guard (lock);
        bound = identity;
    }
    // Nothing there when the show was bound: its first save makes the file.
    if (! bound.known)
        return juce::Result::ok();
    const auto leadsTo = Identity::of (nameWritten);
    if (leadsTo == bound && replacing == bound)
        return juce::Result::ok();

    const auto boundPath = realFile.getFullPathName();
    // The reasons are tried in order: the name now resolves somewhere else, the bound file is
    // gone, or another file now sits at its path.
    if (target != realFile)
        return juce::Result::fail ("\"" + nameWritten.getFullPathName() + "\" now leads to " + target.getFullPathName()
                                   + ", not to the file the show was opened from or last saved to, " + boundPath + "."
                                   + whatToDo);
    if (! replacing.known)
        return juce::Result::fail (boundPath + ", the file the show was opened from or last saved to, is no longer there."
                                   + whatToDo);
    return juce::Result::fail (boundPath + " is not the file the show was opened from or last saved to: another "
                               "program has replaced it since." + whatToDo);
}

void CBoundFile::follow (Identity written)
{
    const std::lock_guard<std::mutex> guard (lock);
    identity = written;
}
