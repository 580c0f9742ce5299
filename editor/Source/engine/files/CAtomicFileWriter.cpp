#include "CAtomicFileWriter.h"

#include "CBackgroundFileSync.h"
#include "CDescriptorOutputStream.h"
#include "CFileOwnership.h"
#include "CLinkTarget.h"
#include "CReplacedFile.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// An error of our own beside the system's: the text's writer threw something else than bad_alloc.
constexpr int textNotMade = -1;

juce::String describe (int error)
{
    return error == textNotMade ? juce::String ("the text could not be made") : juce::String (std::strerror (error));
}

juce::Result failure (const juce::String& what, int error)
{
    return juce::Result::fail (what + ": " + describe (error));
}

// The temporaries of a write are "." + the file's name + ".saving-" + six characters from mkostemp. A long
// name is cut so that the temporary's name stays within the system's limit: a file named with 241 to 255
// bytes is saved too. Two such names alike in their first 240 bytes share the prefix, so the clean-up of
// either may remove what an interrupted write of the other left, never a temporary still being written.
std::string temporaryPrefix (const std::string& fileName)
{
    // NAME_MAX less ".", ".saving-" and the six characters.
    constexpr size_t keptOfName = NAME_MAX - 1 - 8 - 6;
    return "." + fileName.substr (0, keptOfName) + ".saving-";
}

// Compared as bytes: a name in the folder may be anything, not only text.
bool isTemporaryOf (const std::string& prefix, const char* name)
{
    const auto length = std::strlen (name);
    if (length != prefix.size() + 6 || prefix.compare (0, prefix.size(), name, prefix.size()) != 0)
        return false;
    for (auto* c = name + prefix.size(); *c != 0; ++c)
        if (! ((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9')))
            return false;
    return true;
}

// A lock on the whole of a temporary, held by its writer for as long as the descriptor is open, and on
// network folders seen by the writers of other machines. Open-file-description locks: a second descriptor
// conflicts even within one process, and a writer's death lets go of its lock.
bool lockWhole (int fd, short type)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return ::fcntl (fd, F_OFD_SETLK, &lock) == 0;
}

// A write killed before its rename leaves its temporary, as large as the show: the next write of the same
// file removes them. Only regular files of exactly that name are touched, and only those whose writer is
// gone: a temporary that another console is still writing is locked. Where locks cannot be taken, nothing
// is removed.
void removeStaleTemporaries (const std::string& folder, const std::string& fileName)
{
    const auto prefix = temporaryPrefix (fileName);
    DIR* listing = ::opendir (folder.c_str());
    if (listing == nullptr)
        return;
    while (const auto* entry = ::readdir (listing))
    {
        if (! isTemporaryOf (prefix, entry->d_name))
            continue;
        struct stat status;
        if (::fstatat (::dirfd (listing), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 || ! S_ISREG (status.st_mode))
            continue;
        const int fd = ::openat (::dirfd (listing), entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened;
        const bool same = ::fstat (fd, &opened) == 0 && opened.st_dev == status.st_dev && opened.st_ino == status.st_ino;
        // Removed while the lock is held: the writer then finds its temporary gone and makes another.
        if (same && lockWhole (fd, F_RDLCK))
            ::unlinkat (::dirfd (listing), entry->d_name, 0);
        ::close (fd);
    }
    ::closedir (listing);
}

// What one write holds on the way: the target's folder, kept open for the sync after the rename, and a
// temporary beside the target with the descriptor that writes it and a second one that keeps its lock
// until the rename. However the write ends (a failure, or an exception from the text's writer), every
// descriptor is closed and a temporary that was not renamed is removed.
class WriteInProgress
{
public:
    ~WriteInProgress()
    {
        closeTemporary();
        if (! temporaryPath.empty() && ! renamed)
            ::unlink (temporaryPath.c_str());
        if (lockHolder >= 0)
            ::close (lockHolder);
        if (folderFd >= 0)
            ::close (folderFd);
    }

    // False with errno on failure. A folder the user may write but not read (a drop box) cannot be opened
    // for its sync: the system offers no other way to sync it, so its files are written without.
    bool openFolder (const std::string& folder)
    {
        folderFd = ::open (folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        return folderFd >= 0 || errno == EACCES;
    }

    // Makes and locks a temporary beside the target. False with errno on failure. One that a clean-up
    // removed between its making and its locking is made again.
    bool makeTemporary (const std::string& target, const std::string& fileName)
    {
        const auto pattern = target.substr (0, target.size() - fileName.size()) + temporaryPrefix (fileName) + "XXXXXX";
        for (int attempt = 0;; ++attempt)
        {
            auto path = pattern;
            const int made = ::mkostemp (path.data(), O_CLOEXEC);
            if (made < 0)
                return false;
            fd = made;
            temporaryPath = path;
            bool removed = false;
            if (lockWhole (fd, F_WRLCK))
            {
                struct stat named;
                removed = ::stat (path.c_str(), &named) != 0 && errno == ENOENT;
            }
            else if (errno == EAGAIN || errno == EACCES)
            {
                // A clean-up holds it and is about to remove it.
                ::unlink (path.c_str());
                removed = true;
            }
            // Otherwise the folder takes no locks: written all the same, and its clean-up removes nothing.
            if (! removed || attempt >= 8)
                return true;
            closeTemporary();
            temporaryPath.clear();
        }
    }

    // The lock lasts until the rename: a second descriptor of the same open file keeps it past the close
    // that reports the write's last error. Without it another writer's clean-up could remove the temporary
    // between that close and the rename. False with errno on failure.
    bool holdLockUntilRenamed()
    {
        lockHolder = ::fcntl (fd, F_DUPFD_CLOEXEC, 0);
        return lockHolder >= 0;
    }

    // Closes the descriptor that wrote the temporary; the errno of a failed close (the write's last error),
    // else 0.
    int closeTemporary()
    {
        if (fd < 0)
            return 0;
        const int result = ::close (fd) == 0 ? 0 : errno;
        fd = -1;
        return result;
    }

    bool renameOver (const std::string& target)
    {
        renamed = ::rename (temporaryPath.c_str(), target.c_str()) == 0;
        return renamed;
    }

    // Makes the rename itself durable: without it a power cut can bring back the old file. The errno of a
    // failed sync, else 0.
    int syncFolder() const
    {
        return folderFd < 0 || ::fsync (folderFd) == 0 ? 0 : errno;
    }

    // A descriptor of the temporary until the end: after the rename, of the file in the target's place.
    int getLockHolder() const { return lockHolder; }

    int fd = -1;

private:
    int folderFd = -1;
    int lockHolder = -1;
    std::string temporaryPath;
    bool renamed = false;
};

// Writes the text into the temporary and syncs it; the errno of the first failure (or textNotMade), else 0.
int writeAndSync (int fd, const CAtomicFileWriter::TextWriter& writeText)
{
    int error = 0;
    {
        // The disk takes the text while the rest is written, so the sync below waits only for the tail.
        CBackgroundFileSync sync (fd);
        CDescriptorOutputStream out (fd);
        out.setOnWritten ([&sync] { sync.written(); });
        try
        {
            writeText (out);
        }
        catch (const std::bad_alloc&)
        {
            error = ENOMEM;
        }
        catch (...)
        {
            error = textNotMade;
        }
        out.flush();
        if (error == 0)
            error = out.getError();
        // A failure the background sync saw may not show again in the sync below.
        const int syncError = sync.finish();
        if (error == 0)
            error = syncError;
    }
    if (error == 0 && ::fsync (fd) != 0)
        error = errno;
    return error;
}
} // namespace

juce::Result CAtomicFileWriter::write (const juce::File& target, const juce::String& text)
{
    return write (target, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

juce::Result CAtomicFileWriter::write (const juce::File& target, const void* utf8, size_t numBytes)
{
    return write (target, [utf8, numBytes] (juce::OutputStream& out) { out.write (utf8, numBytes); });
}

juce::Result CAtomicFileWriter::write (const juce::File& givenTarget, const TextWriter& writeText, CReplacedFile* replaced)
{
    // Missing folders of the path given are made; those a link names are not, as the system makes none.
    const auto givenFolder = givenTarget.getParentDirectory();
    if (! givenFolder.createDirectory())
        return juce::Result::fail ("Unable to create the folder " + givenFolder.getFullPathName());
    // Renaming over a link would replace the link and leave the file it names unchanged.
    juce::File target;
    const auto resolved = CLinkTarget::resolve (givenTarget, target);
    if (resolved.failed())
        return juce::Result::fail ("Unable to write " + givenTarget.getFullPathName() + ": " + resolved.getErrorMessage());
    const auto targetPath = target.getFullPathName().toStdString();
    const auto fileName = target.getFileName().toStdString();
    const auto folderPath = target.getParentDirectory().getFullPathName().toStdString();
    const auto cannotWrite = [&target] (int error) { return failure ("Unable to write " + target.getFullPathName(), error); };

    // A file the operator marked read-only is not replaced behind their back: the system would refuse to
    // write it in place. The check is the system's own, for the user the console runs as (root may).
    struct stat existing;
    const bool exists = ::stat (targetPath.c_str(), &existing) == 0;
    if (exists && ::faccessat (AT_FDCWD, targetPath.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT)
        return cannotWrite (errno);

    WriteInProgress progress;
    const auto cannotWriteIn = [&target] (int error) { return failure ("Unable to write in " + target.getParentDirectory().getFullPathName(), error); };
    if (! progress.openFolder (folderPath))
        return cannotWriteIn (errno);
    removeStaleTemporaries (folderPath, fileName);
    if (! progress.makeTemporary (targetPath, fileName))
        return cannotWriteIn (errno);
    if (! progress.holdLockUntilRenamed())
        return cannotWrite (errno);

    // A save replaces the file's content, not who may use it.
    juce::String notKept;
    const auto given = CFileOwnership::give (progress.fd, exists ? &existing : nullptr, target.getFullPathName(), notKept);
    if (given.failed())
        return given;
    if (replaced != nullptr)
        replaced->setNotKept (notKept);

    int error = writeAndSync (progress.fd, writeText);
    const int closeError = progress.closeTemporary();
    if (error == 0)
        error = closeError;
    if (error != 0)
        return cannotWrite (error);
    if (replaced != nullptr)
        if (const auto bound = replaced->hold (givenTarget, target); bound.failed())
            return bound;
    if (replaced != nullptr)
        replaced->renaming();
    const bool renamed = progress.renameOver (targetPath);
    const int renameError = errno;
    if (replaced != nullptr)
        replaced->renameEnded (renamed);
    if (! renamed)
        return cannotWrite (renameError);
    if (replaced != nullptr)
        replaced->replacedBy (progress.getLockHolder());
    // The new text is in place but may not last: reported as a failed write, so the show stays changed.
    if (const int syncError = progress.syncFolder())
        return cannotWrite (syncError);
    return juce::Result::ok();
}
