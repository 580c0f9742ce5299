#include "CFileOwnership.h"

#include "CUTF8.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace
{
// Read before main, while this is the only thread; used where /proc cannot be read.
const mode_t umaskAtStart = []
{
    const auto mask = ::umask (022);
    ::umask (mask);
    return mask;
}();

juce::String reason (int error)
{
    return juce::String (std::strerror (error));
}

juce::String modeText (mode_t mode)
{
    return juce::String::formatted ("%04o", (unsigned) mode);
}

// A user's or group's name as the system has it (its bytes shown escaped), else its number.
juce::String userName (uid_t uid)
{
    std::vector<char> buffer (16384);
    passwd entry {};
    passwd* found = nullptr;
    if (::getpwuid_r (uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
        return CUTF8::escape (std::string (found->pw_name));
    return "uid " + juce::String ((juce::int64) uid);
}

juce::String groupName (gid_t gid)
{
    std::vector<char> buffer (16384);
    group entry {};
    group* found = nullptr;
    if (::getgrgid_r (gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
        return CUTF8::escape (std::string (found->gr_name));
    return "gid " + juce::String ((juce::int64) gid);
}
} // namespace

mode_t CFileOwnership::getUmask()
{
    // The kernel shows it there (Linux 4.7 on); umask() itself reads it only by setting it.
    if (FILE* status = std::fopen ("/proc/self/status", "re"))
    {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (! found && std::fgets (line, sizeof (line), status) != nullptr)
            found = std::sscanf (line, "Umask: %o", &mask) == 1;
        std::fclose (status);
        if (found)
            return (mode_t) (mask & 0777);
    }
    return umaskAtStart;
}

juce::Result CFileOwnership::give (int fd, const struct stat* replaced, const juce::String& path, juce::String& notKept)
{
    notKept.clear();
    if (replaced == nullptr)
    {
        const auto mode = (mode_t) (0666 & ~getUmask());
        if (::fchmod (fd, mode) != 0)
            return juce::Result::fail ("Unable to give " + path + " the mode " + modeText (mode) + ": " + reason (errno));
        return juce::Result::ok();
    }

    struct stat made;
    if (::fstat (fd, &made) != 0)
        return juce::Result::fail ("Unable to write " + path + ": " + reason (errno));
    if ((made.st_uid != replaced->st_uid || made.st_gid != replaced->st_gid)
        && ::fchown (fd, replaced->st_uid, replaced->st_gid) != 0)
    {
        const int refused = errno;
        // Root may give a file to anyone: where even root cannot, the save would hand the file over.
        if (::geteuid() == 0)
            return juce::Result::fail ("Unable to keep the owner and group of " + path + " (" + userName (replaced->st_uid) + ", "
                                       + groupName (replaced->st_gid) + "): " + reason (refused));
        const bool ownerKept = made.st_uid == replaced->st_uid;
        const bool groupKept = made.st_gid == replaced->st_gid || ::fchown (fd, (uid_t) -1, replaced->st_gid) == 0;
        juce::StringArray changed;
        if (! ownerKept)
            changed.add ("its owner is now " + userName (made.st_uid) + " (was " + userName (replaced->st_uid) + ")");
        if (! groupKept)
            changed.add ("its group is now " + groupName (made.st_gid) + " (was " + groupName (replaced->st_gid) + ")");
        if (! changed.isEmpty())
            notKept = "\"" + path + "\" was saved, but " + changed.joinIntoString (" and ")
                      + ": only root may give a file to another user, and a user only to a group they belong to ("
                      + reason (refused) + ").";
    }

    // After the owner: a change of owner takes the set-ID bits away, and a kept mode never has them.
    const auto mode = (mode_t) (replaced->st_mode & 07777 & ~(mode_t) (S_ISUID | S_ISGID));
    if (::fchmod (fd, mode) != 0)
        return juce::Result::fail ("Unable to give " + path + " the mode " + modeText (mode) + ": " + reason (errno));
    return juce::Result::ok();
}
