#include "CAutoSavedCopies.h"

#include "CCopyNameLock.h"
#include "CProjectFile.h"
#include "CProjectHead.h"

#include <cstdint>
#include <sys/stat.h>

namespace
{
// A regular file itself, not a link to one: a link in the backup folder is the operator's, and so is what it
// leads to.
bool isRegularFile (const juce::File& file)
{
    struct stat status;
    return ::lstat (file.getFullPathName().toRawUTF8(), &status) == 0 && S_ISREG (status.st_mode);
}

// When a file was last written, to the nanosecond where the file system keeps it (0 when it cannot say): a
// copy written in the same second as the file, after it, is newer than it.
int64_t writtenAt (const juce::File& file)
{
    struct stat status;
    if (::stat (file.getFullPathName().toRawUTF8(), &status) != 0)
        return 0;
    return (int64_t) status.st_mtim.tv_sec * 1000000000 + (int64_t) status.st_mtim.tv_nsec;
}

// The file a copy of this show was made for, when its head says so and that file is not there now; none
// otherwise (a copy of another show, of a file that is there, or one that does not say).
juce::File madeForAGoneFile (const juce::File& copy, const juce::String& projectUniqueID)
{
    juce::var head;
    if (CProjectHead::read (copy, head).failed() || CProjectFile::checkHeader (head).failed())
        return {};
    const auto& id = head["projectUniqueID"];
    const auto& from = head[CAutoSavedCopies::madeForKey];
    if (! id.isString() || id.toString() != projectUniqueID || ! from.isString())
        return {};
    const auto path = from.toString();
    if (! juce::File::isAbsolutePath (path))
        return {};
    const juce::File madeFor (path);
    if (madeFor.exists())
        return {};
    return madeFor;
}
} // namespace

CAutoSavedCopies::Offer CAutoSavedCopies::find (const juce::File& projectFile, const juce::String& projectUniqueID,
                                                 const juce::File& ownCopy)
{
    // A show without a file has no copy; a file that is its own copy has none to offer either, and neither
    // has a file where copies cannot be kept.
    if (! projectFile.existsAsFile() || ownCopy == projectFile || ownCopy == juce::File())
        return {};
    const auto written = writtenAt (projectFile);
    // The newest of the file's own copies: this console's, and those that consoles which had the file open at
    // the same time kept under numbered names.
    const auto ownName = CCopyNameLock::ownNameOf (ownCopy);
    Offer newestOwn;
    auto newestOwnTime = written;
    for (int number = 1; number <= CCopyNameLock::maxNames; ++number)
    {
        const auto copy = CCopyNameLock::numbered (ownName, number);
        if (copy != projectFile && copy.existsAsFile() && writtenAt (copy) > newestOwnTime)
        {
            newestOwn = { copy, {} };
            newestOwnTime = writtenAt (copy);
        }
    }
    if (newestOwn.isOffered())
        return newestOwn;

    Offer best;
    bool bestHasTheName = false;
    int64_t bestTime = 0;
    // Only copies written after the file are read, and only their heads, so a folder of large copies costs
    // the open little.
    for (const auto& entry : juce::RangedDirectoryIterator (ownCopy.getParentDirectory(), false, "*.dmx", juce::File::findFiles))
    {
        const auto copy = entry.getFile();
        if (CCopyNameLock::ownNameOf (copy) == ownName || copy == projectFile || ! isRegularFile (copy))
            continue;
        const auto copyTime = writtenAt (copy);
        if (copyTime <= written)
            continue;
        const auto madeFor = madeForAGoneFile (copy, projectUniqueID);
        if (madeFor == juce::File())
            continue;
        const bool hasTheName = madeFor.getFileName() == projectFile.getFileName();
        if (best.isOffered() && (bestHasTheName > hasTheName || (bestHasTheName == hasTheName && bestTime >= copyTime)))
            continue;
        best = { copy, madeFor };
        bestHasTheName = hasTheName;
        bestTime = copyTime;
    }
    return best;
}
