#include "CConsoleSocketPlace.h"

#include "CSHA256.h"
#include "CSettings.h"
#include "CUTF8.h"

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// The first 32 hexadecimal digits of the bytes' SHA-256; empty if it cannot be made.
std::string digestOf (const std::string& bytes)
{
    return CSHA256::hexOf (bytes.data(), bytes.size(), 32).toStdString();
}

// A folder of this user's that no one else may enter, read or write, itself and not a link to one.
bool isPrivateFolder (const char* path)
{
    struct stat status;
    return ::lstat (path, &status) == 0 && S_ISDIR (status.st_mode) && status.st_uid == ::getuid()
           && (status.st_mode & 077) == 0;
}

constexpr size_t addressRoom = sizeof (sockaddr_un::sun_path);
} // namespace

CConsoleSocketPlace CConsoleSocketPlace::choose (const char* runtimeFolder, const juce::File& settingsFolder)
{
    CConsoleSocketPlace place;
    settingsFolder.createDirectory();
    const auto folder = settingsFolder.getFullPathName().toStdString();
    char real[PATH_MAX];
    if (::realpath (folder.c_str(), real) == nullptr)
    {
        place.problem = "the settings folder " + CUTF8::escape (folder) + " cannot be found: " + juce::String (std::strerror (errno));
        return place;
    }
    const auto digest = digestOf (real);
    if (digest.empty())
    {
        place.problem = "no name could be made for the settings folder " + CUTF8::escape (folder);
        return place;
    }
    const auto stem = "TavloDMX-" + digest;

    if (runtimeFolder != nullptr && runtimeFolder[0] == '/' && isPrivateFolder (runtimeFolder))
    {
        std::string path (runtimeFolder);
        path += (path.back() == '/' ? "" : "/") + stem + ".socket";
        if (path.size() < addressRoom)
        {
            place.kind = Kind::file;
            place.name = path;
            return place;
        }
    }
    place.kind = Kind::abstract;
    place.name = stem;
    return place;
}

CConsoleSocketPlace CConsoleSocketPlace::forThisUser()
{
    // A home folder that cannot be named leaves no settings folder (CSettings says so): nothing to name a
    // socket after.
    const auto settings = CSettings::getInstance()->getFile();
    if (settings == juce::File())
    {
        CConsoleSocketPlace none;
        none.problem = "it has no settings folder to name its socket after";
        return none;
    }
    return choose (std::getenv ("XDG_RUNTIME_DIR"), settings.getParentDirectory());
}

bool CConsoleSocketPlace::makeAddress (sockaddr_un& address, socklen_t& length) const
{
    std::memset (&address, 0, sizeof (address));
    address.sun_family = AF_UNIX;
    if (kind == Kind::file && name.size() < addressRoom)
    {
        std::memcpy (address.sun_path, name.c_str(), name.size() + 1);
        length = (socklen_t) (offsetof (sockaddr_un, sun_path) + name.size() + 1);
        return true;
    }
    // An abstract name is all the bytes after the first, up to the length given.
    if (kind == Kind::abstract && name.size() + 1 <= addressRoom)
    {
        std::memcpy (address.sun_path + 1, name.data(), name.size());
        length = (socklen_t) (offsetof (sockaddr_un, sun_path) + 1 + name.size());
        return true;
    }
    return false;
}

juce::String CConsoleSocketPlace::describe() const
{
    return kind == Kind::abstract ? "@" + CUTF8::escape (name) : CUTF8::escape (name);
}
