#include "CAutoSavedCopies.h"

#include "CCopyNameLock.h"
#include "CProjectHead.h"
#include "CProjectHeader.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <ctime>
#include <fcntl.h>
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

// The bytes of two streams from their positions on agree for the given length.
bool sameBytes (juce::InputStream& a, juce::InputStream& b, juce::int64 length)
{
    constexpr int chunk = 1 << 16;
    juce::HeapBlock<char> bytesA (chunk), bytesB (chunk);
    while (length > 0)
    {
        const int n = (int) juce::jmin ((juce::int64) chunk, length);
        if (a.read (bytesA, n) != n || b.read (bytesB, n) != n || std::memcmp (bytesA, bytesB, (size_t) n) != 0)
            return false;
        length -= n;
    }
    return true;
}

} // namespace

void CAutoSavedCopies::makeNewerThan (const juce::File& copy, const juce::File& file)
{
    timespec times[2];
    ::clock_gettime (CLOCK_REALTIME, &times[1]);
    const auto fileWritten = writtenAt (file);
    const auto now = (int64_t) times[1].tv_sec * 1000000000 + (int64_t) times[1].tv_nsec;
    if (fileWritten >= now)
    {
        times[1].tv_sec = (time_t) ((fileWritten + 1) / 1000000000);
        times[1].tv_nsec = (long) ((fileWritten + 1) % 1000000000);
    }
    times[0] = times[1];
    ::utimensat (AT_FDCWD, copy.getFullPathName().toRawUTF8(), times, 0);
}

bool CAutoSavedCopies::holdsNothingBeyond (const juce::File& copy, const juce::File& file)
{
    juce::FileInputStream copyIn (copy), fileIn (file);
    if (! copyIn.openedOk() || ! fileIn.openedOk())
        return false;
    const auto copySize = copyIn.getTotalLength(), fileSize = fileIn.getTotalLength();
    if (copySize == fileSize)
        return sameBytes (copyIn, fileIn, copySize);

    // The line, found by its bytes in the head, from the line break before it to its own.
    juce::MemoryBlock head;
    copyIn.readIntoMemoryBlock (head, (ssize_t) juce::jmin (copySize, CProjectHead::maxBytes));
    const std::string headBytes (static_cast<const char*> (head.getData()), head.getSize());
    const auto lineStart = headBytes.find ("\n  \"" + std::string (CAutoSavedCopies::madeForKey) + "\": ");
    const auto lineEnd = lineStart == std::string::npos ? std::string::npos : headBytes.find ('\n', lineStart + 1);
    if (lineEnd == std::string::npos)
        return false;
    const auto keptBefore = (juce::int64) lineStart + 1, removed = (juce::int64) (lineEnd - lineStart);
    if (copySize - removed != fileSize)
        return false;
    copyIn.setPosition (0);
    if (! sameBytes (copyIn, fileIn, keptBefore))
        return false;
    copyIn.setPosition (keptBefore + removed);
    return sameBytes (copyIn, fileIn, fileSize - keptBefore);
}

namespace
{
// The file a copy of this show was made for, when its head says so and that file is not there now; none
// otherwise (a copy of another show, of a file that is there, or one that does not say).
juce::File madeForAGoneFile (const juce::File& copy, const juce::String& projectUniqueID)
{
    juce::var head;
    if (CProjectHead::read (copy, head).failed() || CProjectHeader::check (head).failed())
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
        // A copy written after the file's last save that holds nothing more (the save landed first) is left
        // where it is, and not offered.
        if (copy != projectFile && copy.existsAsFile() && writtenAt (copy) > newestOwnTime
            && ! CAutoSavedCopies::holdsNothingBeyond (copy, projectFile))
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
