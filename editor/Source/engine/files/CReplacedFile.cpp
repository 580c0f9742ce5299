/*
 * Holds the file that a save replaces open across the rename. For a bound show, it checks the
 * replacing against the binding and moves the binding to the new file. It also passes the rename's
 * start and end to optional callbacks.
 */
#include "CReplacedFile.h"

#include "CBoundFile.h"
#include "CRegularFileReader.h"

#include <unistd.h>

CReplacedFile::CReplacedFile (std::shared_ptr<CBoundFile> bound) : boundTo (std::move (bound))
{
}

CReplacedFile::~CReplacedFile()
{
    // fd is -1 when nothing was held.
    if (fd >= 0)
        ::close (fd);
}

juce::Result CReplacedFile::hold (const juce::File& name, const juce::File& target)
{
    // Only a regular file is opened: opening a device has effects of its own.
    if (fd < 0)
        fd = CRegularFileReader::openRegular (target, false).fd;
    if (boundTo == nullptr)
        return juce::Result::ok();
    return boundTo->checkReplacing (name, CBoundFile::Identity::ofDescriptor (fd), target);
}

void CReplacedFile::replacedBy (int writtenFd)
{
    // An unbound save has nothing to follow.
    if (boundTo != nullptr)
        boundTo->follow (CBoundFile::Identity::ofDescriptor (writtenFd));
}

void CReplacedFile::watchRename (std::function<void()> before, std::function<void (bool)> after)
{
    beforeRename = std::move (before);
    afterRename = std::move (after);
}

void CReplacedFile::renaming()
{
    // Either callback may be unset, and is then skipped.
    if (beforeRename)
        beforeRename();
}

void CReplacedFile::renameEnded (bool renamed)
{
    if (afterRename)
        afterRename (renamed);
}
