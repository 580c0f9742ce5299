#include "CCommandLinePath.h"

#include "CUTF8.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::vector<std::string>& keptArguments()
{
    static std::vector<std::string> arguments;
    return arguments;
}

// Where the part of the path that ends in its last "." or ".." name ends; npos when it has none.
size_t endOfLastDotStep (const std::string& path)
{
    size_t found = std::string::npos;
    for (size_t start = 0; start < path.size();)
    {
        auto end = path.find ('/', start);
        if (end == std::string::npos)
            end = path.size();
        const auto length = end - start;
        if ((length == 1 || length == 2) && path.compare (start, length, std::string (length, '.')) == 0)
            found = end;
        start = end + 1;
    }
    return found;
}
} // namespace

void CCommandLinePath::keepArguments (int argc, const char* const* argv)
{
    auto& kept = keptArguments();
    kept.clear();
    for (int i = 1; i < argc && argv[i] != nullptr; ++i)
        kept.emplace_back (argv[i]);
}

const std::vector<std::string>& CCommandLinePath::getArguments()
{
    return keptArguments();
}

std::string CCommandLinePath::getWorkingFolder()
{
    std::string folder (PATH_MAX, '\0');
    while (::getcwd (folder.data(), folder.size()) == nullptr)
    {
        if (errno != ERANGE || folder.size() > (1u << 20))
            return {};
        folder.resize (folder.size() * 2);
    }
    folder.resize (std::strlen (folder.c_str()));
    // A folder outside this process's view of the file system is named "(unreachable)...": no folder.
    return folder.empty() || folder.front() != '/' ? std::string() : folder;
}

CCommandLinePath::Given CCommandLinePath::read (const std::string& argument, const std::string& workingFolder)
{
    Given given;
    if (argument.empty())
        return given;

    given.path = argument;
    if (argument.front() != '/')
    {
        if (workingFolder.empty())
        {
            given.result = juce::Result::fail ("Not a full path: " + CUTF8::escape (argument));
            return given;
        }
        given.path = workingFolder + (workingFolder.back() == '/' ? "" : "/") + argument;
    }
    if (! CUTF8::isValid (given.path.data(), given.path.size()))
    {
        given.result = notText (given.path);
        return given;
    }
    // juce::File would shorten "LINK/.." as text, where the system goes up from the folder the link leads
    // to, and cut out "." steps, which the system takes only after a folder ("/./." would become no path).
    const auto dotStepsEnd = endOfLastDotStep (given.path);
    if (dotStepsEnd != std::string::npos)
    {
        const auto folderText = given.path.substr (0, dotStepsEnd);
        char real[PATH_MAX];
        if (::realpath (folderText.c_str(), real) == nullptr)
        {
            given.result = juce::Result::fail (CUTF8::escape (given.path) + ": " + juce::String (std::strerror (errno)));
            return given;
        }
        const std::string folder (real);
        const auto rest = given.path.substr (dotStepsEnd);
        given.path = folder == "/" && ! rest.empty() ? rest : folder + rest;
        if (! CUTF8::isValid (given.path.data(), given.path.size()))
        {
            given.result = notText (given.path);
            return given;
        }
    }
    // The system takes no path of PATH_MAX bytes or more, and a slash at the end names a folder to it;
    // juce::File would take the first and find no file, and drop the slash and name the file before it.
    int refusal = 0;
    struct stat status;
    if (given.path.size() >= PATH_MAX)
        refusal = ENAMETOOLONG;
    else if (given.path.back() == '/')
        refusal = ::stat (given.path.c_str(), &status) != 0 ? errno : EISDIR;
    if (refusal != 0)
    {
        given.result = juce::Result::fail (CUTF8::escape (given.path) + ": " + juce::String (std::strerror (refusal)));
        return given;
    }
    given.file = juce::File (juce::String::fromUTF8 (given.path.data(), (int) given.path.size()));
    return given;
}

juce::Result CCommandLinePath::notText (const std::string& path)
{
    return juce::Result::fail ("The file's path is not UTF-8 text, which TavloDMX cannot keep: " + CUTF8::escape (path));
}

juce::String CCommandLinePath::describeNotTaken (const std::vector<std::string>& names, size_t count)
{
    juce::String text ("TavloDMX opens one show at a time: only the file named first was opened. Not opened:");
    for (const auto& name : names)
        text << "\n" << CUTF8::escape (name);
    if (count > names.size())
        text << "\nand " << juce::String ((juce::int64) (count - names.size())) << " more.";
    return text;
}
