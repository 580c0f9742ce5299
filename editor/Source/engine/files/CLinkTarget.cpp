#include "CLinkTarget.h"

#include "CUTF8.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
juce::Result failure (const std::string& path, int error)
{
    return juce::Result::fail (CUTF8::escape (path) + ": " + juce::String (std::strerror (error)));
}

juce::Result aFolder (const std::string& path)
{
    return juce::Result::fail (CUTF8::escape (path) + " is a folder");
}

// Puts the names of a path in front of those still to walk, in order. Empty names and "." are left out,
// but a path that ends in "/" or "." ends in a "." here: what it names must be a folder.
void putInFront (std::deque<std::string>& names, const std::string& path)
{
    std::vector<std::string> found;
    size_t start = 0;
    while (start <= path.size())
    {
        auto end = path.find ('/', start);
        if (end == std::string::npos)
            end = path.size();
        auto name = path.substr (start, end - start);
        if (! name.empty() && name != ".")
            found.push_back (std::move (name));
        start = end + 1;
    }
    if (path.empty())
        return;
    if (path.back() == '/' || (path.size() >= 2 && path.compare (path.size() - 2, 2, "/.") == 0) || path == ".")
        found.push_back (".");
    names.insert (names.begin(), found.begin(), found.end());
}

std::string joined (const std::string& folder, const std::string& name)
{
    return (folder == "/" ? std::string() : folder) + "/" + name;
}

std::string parentOf (const std::string& folder)
{
    const auto slash = folder.find_last_of ('/');
    return slash == 0 || slash == std::string::npos ? std::string ("/") : folder.substr (0, slash);
}

bool onlyFolderMarksIn (const std::deque<std::string>& names)
{
    for (const auto& name : names)
        if (name != ".")
            return false;
    return true;
}
} // namespace

juce::Result CLinkTarget::resolve (const juce::File& path, juce::File& target)
{
    std::string real;
    const auto result = resolve (path.getFullPathName().toStdString(), real);
    if (result.wasOk())
        target = juce::File (juce::String::fromUTF8 (real.data(), (int) real.size()));
    return result;
}

juce::Result CLinkTarget::resolve (const std::string& path, std::string& target)
{
    if (path.empty() || path.front() != '/')
        return juce::Result::fail ("not a full path: " + CUTF8::escape (path));

    target.clear();
    // The folder reached so far, with no link in it; the names still to walk.
    std::string folder ("/");
    std::deque<std::string> names;
    putInFront (names, path);
    int links = 0;
    while (! names.empty())
    {
        const auto name = names.front();
        names.pop_front();
        if (name == ".")
            continue;
        if (name == "..")
        {
            folder = parentOf (folder);
            continue;
        }

        const auto candidate = joined (folder, name);
        struct stat status;
        if (::lstat (candidate.c_str(), &status) != 0)
        {
            const int error = errno;
            // A file not there yet is created in its folder; a name with more after it would be a folder.
            if (error == ENOENT && names.empty())
            {
                target = candidate;
                break;
            }
            if (error == ENOENT && onlyFolderMarksIn (names))
                return aFolder (candidate);
            return failure (candidate, error);
        }
        if (S_ISLNK (status.st_mode))
        {
            if (++links > maxLinks)
                return failure (path, ELOOP);
            char linked[PATH_MAX];
            const auto length = ::readlink (candidate.c_str(), linked, sizeof (linked));
            if (length < 0)
                return failure (candidate, errno);
            if (length == 0 || (size_t) length >= sizeof (linked))
                return failure (candidate, length == 0 ? ENOENT : ENAMETOOLONG);
            const std::string linkedText (linked, (size_t) length);
            // A relative link names its target from the folder the link really is in.
            if (linkedText.front() == '/')
                folder = "/";
            putInFront (names, linkedText);
            continue;
        }
        if (S_ISDIR (status.st_mode))
        {
            folder = candidate;
            continue;
        }
        if (! names.empty())
            return onlyFolderMarksIn (names) ? aFolder (candidate) : failure (candidate, ENOTDIR);
        target = candidate;
    }
    if (target.empty())
        return aFolder (folder);
    if (! CUTF8::isValid (target.data(), target.size()))
        return juce::Result::fail (CUTF8::escape (target) + " is not UTF-8 text");
    return juce::Result::ok();
}
