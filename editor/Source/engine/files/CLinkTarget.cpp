#include "CLinkTarget.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <stdlib.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
juce::Result failure (const std::string& path, int error)
{
    return juce::Result::fail (juce::String::fromUTF8 (path.c_str()) + ": " + juce::String (std::strerror (error)));
}
} // namespace

juce::Result CLinkTarget::resolve (const juce::File& path, juce::File& target)
{
    // Joined as bytes: juce::File would resolve a link's "../" against the path as text.
    std::string current = path.getFullPathName().toStdString();
    for (int links = 0;; ++links)
    {
        const auto slash = current.find_last_of ('/');
        if (slash == std::string::npos)
            return juce::Result::fail ("not a full path: " + juce::String::fromUTF8 (current.c_str()));
        const auto name = current.substr (slash + 1);
        if (name.empty() || name == "." || name == "..")
            return juce::Result::fail (juce::String::fromUTF8 (current.c_str()) + " is a folder");

        // The folder is resolved by the system itself, links and "../" in it included.
        const auto folderText = slash == 0 ? std::string ("/") : current.substr (0, slash);
        char real[PATH_MAX];
        if (::realpath (folderText.c_str(), real) == nullptr)
            return failure (folderText, errno);
        std::string folder (real);
        const auto candidate = (folder == "/" ? std::string() : folder) + "/" + name;

        struct stat status;
        if (::lstat (candidate.c_str(), &status) != 0)
        {
            if (errno != ENOENT)
                return failure (candidate, errno);
        }
        else if (S_ISLNK (status.st_mode))
        {
            if (links >= maxLinks)
                return failure (path.getFullPathName().toStdString(), ELOOP);
            char linked[PATH_MAX];
            const auto length = ::readlink (candidate.c_str(), linked, sizeof (linked));
            if (length < 0)
                return failure (candidate, errno);
            if (length == 0 || (size_t) length >= sizeof (linked))
                return failure (candidate, length == 0 ? ENOENT : ENAMETOOLONG);
            const std::string linkedText (linked, (size_t) length);
            // A relative link names its target from the folder the link really is in.
            current = linkedText.front() == '/' ? linkedText : folder + "/" + linkedText;
            continue;
        }
        target = juce::File (juce::String::fromUTF8 (candidate.c_str()));
        return juce::Result::ok();
    }
}
