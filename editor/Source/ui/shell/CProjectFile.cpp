#include "CProjectFile.h"

#include "CBackgroundFileSync.h"
#include "CDescriptorOutputStream.h"
#include "CJSONText.h"
#include "CLinkTarget.h"
#include "CReplacedFile.h"
#include "CSettings.h"
#include "JSONNumbers.h"

#include <openssl/evp.h>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
juce::Result failure (const juce::String& what, int error)
{
    return juce::Result::fail (what + ": " + juce::String (std::strerror (error)));
}

// The temporaries of a write are "." + the file's name + ".saving-" + six characters from mkostemp.
juce::String temporaryPrefix (const juce::File& target)
{
    return "." + target.getFileName() + ".saving-";
}

bool isTemporaryOf (const juce::String& prefix, const char* name)
{
    const auto candidate = juce::String::fromUTF8 (name);
    if (! candidate.startsWith (prefix) || candidate.length() != prefix.length() + 6)
        return false;
    return candidate.substring (prefix.length()).containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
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
void removeStaleTemporaries (const juce::File& target)
{
    const auto folder = target.getParentDirectory();
    const auto prefix = temporaryPrefix (target);
    DIR* listing = ::opendir (folder.getFullPathName().toRawUTF8());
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

// Makes and locks a temporary beside the target; its path goes to `path`. -1 with errno on failure. One
// that a clean-up removed between its making and its locking is made again.
int makeLockedTemporary (const juce::File& target, std::string& path)
{
    const auto pattern = target.getSiblingFile (temporaryPrefix (target) + "XXXXXX").getFullPathName().toStdString();
    for (int attempt = 0;; ++attempt)
    {
        path = pattern;
        const int fd = ::mkostemp (path.data(), O_CLOEXEC);
        if (fd < 0)
            return -1;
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
            return fd;
        ::close (fd);
    }
}

// The SHA-256 of the text's UTF-8 bytes in lower-case hexadecimal digits; empty if it cannot be made.
juce::String sha256 (const juce::String& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest (text.toRawUTF8(), text.getNumBytesAsUTF8(), digest, &length, EVP_sha256(), nullptr) != 1)
        return {};
    return juce::String::toHexString (digest, (int) length, 0);
}

// Makes the rename itself durable: without it a power cut can bring back the old directory entry.
void syncFolder (const juce::File& folder)
{
    const int fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
    {
        ::fsync (fd);
        ::close (fd);
    }
}
} // namespace

juce::Result CProjectFile::read (const juce::File& file, juce::var& project)
{
    project = juce::var();
    if (! file.existsAsFile())
        return noSuchFile (file);
    juce::var parsed;
    return acceptProject (CJSONText::parseFile (file, parsed), parsed, project);
}

juce::Result CProjectFile::parse (const juce::String& text, juce::var& project)
{
    project = juce::var();
    juce::var parsed;
    return acceptProject (CJSONText::parse (text, parsed), parsed, project);
}

juce::Result CProjectFile::acceptProject (const juce::Result& parsing, const juce::var& parsed, juce::var& project)
{
    if (parsing.failed())
        return parsing;
    auto result = checkHeader (parsed);
    if (result.wasOk())
        project = parsed;
    return result;
}

juce::Result CProjectFile::checkHeader (const juce::var& project)
{
    if (! project.isObject())
        return juce::Result::fail ("The file holds no project.");
    if (project["cookie"].toString() != cookie)
        return juce::Result::fail ("The file is no TavloDMX project.");
    const auto& version = project["version"];
    if (version.isVoid())
        return juce::Result::ok();
    // Text, NaN or infinity is no version this program knows: refused like a newer one.
    const bool isNumber = version.isInt() || version.isInt64() || version.isDouble();
    const auto number = JSONNumbers::readDouble (version);
    if (! isNumber || ! number.has_value() || (float) *number > (float) currentVersion)
        return juce::Result::fail ("The project was written by a newer version of TavloDMX.");
    return juce::Result::ok();
}

juce::Result CProjectFile::writeAtomically (const juce::File& target, const juce::String& text)
{
    return writeAtomically (target, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

juce::Result CProjectFile::writeAtomically (const juce::File& target, const void* utf8, size_t numBytes)
{
    return writeAtomically (target, [utf8, numBytes] (juce::OutputStream& out) { out.write (utf8, numBytes); });
}

juce::Result CProjectFile::writeAtomically (const juce::File& givenTarget, const std::function<void (juce::OutputStream&)>& writeText,
                                            CReplacedFile* replaced)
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
    const auto folder = target.getParentDirectory();
    if (target.isDirectory())
        return juce::Result::fail (target.getFullPathName() + " is a folder");

    removeStaleTemporaries (target);
    std::string temporaryPath;
    const int fd = makeLockedTemporary (target, temporaryPath);
    if (fd < 0)
        return failure ("Unable to write in " + folder.getFullPathName(), errno);
    const juce::File temporary (juce::String::fromUTF8 (temporaryPath.c_str()));
    // The lock lasts until the rename: a second descriptor of the same open file keeps it past the close
    // that reports the write's last error.
    const int lockHolder = ::fcntl (fd, F_DUPFD_CLOEXEC, 0);

    // A file replaced by a save keeps the permissions the operator gave it.
    struct stat existing;
    if (::stat (target.getFullPathName().toRawUTF8(), &existing) == 0)
        ::fchmod (fd, existing.st_mode & 07777);
    else
        ::fchmod (fd, 0644);

    int error = 0;
    {
        // The disk takes the text while the rest is written, so the sync below waits only for the tail.
        CBackgroundFileSync sync (fd);
        CDescriptorOutputStream out (fd);
        out.setOnWritten ([&sync] { sync.written(); });
        writeText (out);
        out.flush();
        error = out.getError();
        // A failure the background sync saw may not show again in the sync below.
        const int syncError = sync.finish();
        if (error == 0)
            error = syncError;
    }
    bool ok = error == 0;
    if (ok && ::fsync (fd) != 0)
    {
        error = errno;
        ok = false;
    }
    if (::close (fd) != 0 && ok)
    {
        error = errno;
        ok = false;
    }
    if (ok && replaced != nullptr)
        replaced->hold (target);
    if (ok && ::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
    {
        error = errno;
        ok = false;
    }
    if (! ok)
        ::unlink (temporary.getFullPathName().toRawUTF8());
    if (lockHolder >= 0)
        ::close (lockHolder);
    if (! ok)
        return failure ("Unable to write " + target.getFullPathName(), error);
    syncFolder (folder);
    return juce::Result::ok();
}

juce::String CProjectFile::getTemplate()
{
    return R"({
  "cookie": "tavlodmx",
  "version": 30,
  "window": "140 45 1160 780",
  "fullscreen": false,
  "master": 1,
  "speed": 60,
  "cueTime": 1,
  "profiles": {
    "1": {
      "cookie": "tavlodmx-profile",
      "version": "3.0",
      "id": "6d1f0c2a9b8e4f3d8a7c5b4e3f2a1d0c",
      "brand": "Generic",
      "model": "Dimmer",
      "author": "TavloDMX",
      "footprint": 1,
      "parameters": [
        { "type": "dimmer.dimmer", "name": "dimmer", "channel": 1 }
      ]
    }
  },
  "workspace": [
    {
      "name": "workspace",
      "panel": [
        { "type": "cuelistcontent", "option": 0, "bounds": "20 333 500 226" },
        { "type": "group", "option": 0, "bounds": "542 334 500 224" },
        { "type": "fixture", "option": 0, "bounds": "20 18 500 300" },
        { "type": "preset", "option": 0, "bounds": "540 18 500 300" }
      ]
    }
  ]
})";
}

juce::File CProjectFile::getDefaultProjectFile()
{
    return CSettings::getInstance()->getFile().getSiblingFile ("default.dmx");
}

juce::File CProjectFile::getAutoSaveFile (const juce::String& projectUniqueID, const juce::File& projectFile)
{
    // The file by its real path, the one a save writes, so that a link to it and the file itself share one
    // copy, also before the file is first written. The id's length leads, so that no other pair of id and path
    // gives the same text.
    auto owner = projectFile.getFullPathName();
    juce::File real;
    if (owner.isNotEmpty() && CLinkTarget::resolve (projectFile, real).wasOk())
        owner = real.getFullPathName();
    const auto key = juce::String (projectUniqueID.getNumBytesAsUTF8()) + ":" + projectUniqueID + owner;
    const auto name = sha256 (key).substring (0, 32);
    return CSettings::getInstance()->getBackupFolder().getChildFile (name + ".dmx");
}

juce::String CProjectFile::describeAutoSavedCopy (const juce::File& projectFile, const juce::File& copy, const juce::File& madeFor)
{
    const auto when = [] (const juce::File& file) { return file.getLastModificationTime().toString (true, true, true, false); };
    // Short lines: the box wraps long ones wherever they reach its edge.
    return "Show \"" + projectFile.getFileNameWithoutExtension() + "\"\n" + projectFile.getFullPathName() + "\n"
           + "File written " + when (projectFile) + ".\n"
           + (madeFor != juce::File() ? "Auto-saved copy, made for\n" + madeFor.getFullPathName() + ":\n"
                                      : juce::String ("Auto-saved copy:\n"))
           + "Last modified " + when (copy) + ".\nDo you want to load that instead?";
}

juce::String CProjectFile::describeSaveFailure (const juce::Result& result)
{
    return "Project not saved: " + result.getErrorMessage();
}

juce::Result CProjectFile::noSuchFile (const juce::File& file)
{
    return juce::Result::fail ("The file does not exist: " + file.getFullPathName());
}

juce::String CProjectFile::describeLoadFailure (const juce::Result& result)
{
    return "Unable to load this project.\n" + result.getErrorMessage();
}
