#include "CProjectFile.h"

#include "CBackgroundFileSync.h"
#include "CDescriptorOutputStream.h"
#include "CJSONText.h"
#include "CReplacedFile.h"
#include "CSettings.h"
#include "JSONNumbers.h"

#include <openssl/evp.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <stdlib.h>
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

// A write killed before its rename leaves its temporary, as large as the show: the next write of the same
// file removes them. Only regular files of exactly that name are touched.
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
        if (::fstatat (::dirfd (listing), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG (status.st_mode))
            ::unlinkat (::dirfd (listing), entry->d_name, 0);
    }
    ::closedir (listing);
}

// The file a write of this path replaces: symbolic links followed to the file they name.
juce::File followLinks (const juce::File& file)
{
    auto current = file;
    // As many links as the system itself follows in one path.
    for (int hops = 0; hops < 40; ++hops)
    {
        const auto path = current.getFullPathName();
        struct stat status;
        if (::lstat (path.toRawUTF8(), &status) != 0 || ! S_ISLNK (status.st_mode))
            break;
        char linked[PATH_MAX];
        const auto length = ::readlink (path.toRawUTF8(), linked, sizeof (linked) - 1);
        if (length <= 0)
            break;
        linked[length] = 0;
        // A relative link names its target from the link's own folder.
        current = current.getParentDirectory().getChildFile (juce::String::fromUTF8 (linked, (int) length));
    }
    return current;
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
    // Renaming over a link would replace the link and leave the file it names unchanged.
    const auto target = followLinks (givenTarget);
    const auto folder = target.getParentDirectory();
    if (! folder.createDirectory())
        return juce::Result::fail ("Unable to create the folder " + folder.getFullPathName());
    if (target.isDirectory())
        return juce::Result::fail (target.getFullPathName() + " is a folder");

    removeStaleTemporaries (target);
    auto pattern = folder.getChildFile (temporaryPrefix (target) + "XXXXXX").getFullPathName().toStdString();
    const int fd = ::mkostemp (pattern.data(), O_CLOEXEC);
    if (fd < 0)
        return failure ("Unable to write in " + folder.getFullPathName(), errno);
    const juce::File temporary (juce::String (pattern.c_str()));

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
    {
        ::unlink (temporary.getFullPathName().toRawUTF8());
        return failure ("Unable to write " + target.getFullPathName(), error);
    }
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
    // The file by its real path, so that a link to it and the file itself share one copy. The id's length
    // leads, so that no other pair of id and path gives the same text.
    auto owner = projectFile.getFullPathName();
    char resolved[PATH_MAX];
    if (owner.isNotEmpty() && ::realpath (owner.toRawUTF8(), resolved) != nullptr)
        owner = juce::String::fromUTF8 (resolved);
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
