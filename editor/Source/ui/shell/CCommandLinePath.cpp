/*
 * Turns the program's arguments, or the line a second start hands over, into a file to open,
 * working on the system's bytes until the path is known to be UTF-8. keepArguments must run first:
 * it fills a function-local list that getArgumentLine joins into one line, and until then that
 * line is empty. read strips one pair of quotes and makes the path full from a working folder such
 * as getWorkingFolder gives. It then checks the bytes, lets realpath resolve the path up to its
 * last "..", and only then builds the juce::File. Each refusal comes back in Given::result with
 * the path's bytes escaped.
 */
#include "CCommandLinePath.h"

#include "CUTF8.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace
{
std::vector<std::string>& keptArguments()
{
    static std::vector<std::string> arguments;
    return arguments;
}

bool isQuote (char c)
{
    return c == '"' || c == '\'';
}

std::string trimmed (const std::string& text)
{
    const char* blanks = " \t\n\r\v\f";
    const auto start = text.find_first_not_of (blanks);
    if (start == std::string::npos)
        return {};
    return text.substr (start, text.find_last_not_of (blanks) - start + 1);
}

// Where the part of the path that ends in its last ".." name ends; npos when it has none.
size_t endOfLastParentStep (const std::string& path)
{
    // Only a name that is exactly ".." counts, not "a.." or "...". For "/a/../b/../c" the ".."
    // names end at 5 and 10, so 10 is returned, and the part to resolve is "/a/../b/..".
    size_t found = std::string::npos;
    for (size_t start = 0; start < path.size();)
    {
        auto end = path.find ('/', start);
        if (end == std::string::npos)
            end = path.size();
        if (end - start == 2 && path.compare (start, 2, "..") == 0)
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
    // argv[0], the program itself, is skipped, and a null entry ends the copy even before argc is
    // reached.
    for (int i = 1; i < argc && argv[i] != nullptr; ++i)
        kept.emplace_back (argv[i]);
}

std::string CCommandLinePath::getArgumentLine()
{
    return joinArguments (keptArguments());
}

std::string CCommandLinePath::joinArguments (const std::vector<std::string>& arguments)
{
    // As JUCE joined them for its command line: a path given as one argument with a space in it comes back
    // whole once its quotes are taken off again.
    std::string line;
    for (const auto& argument : arguments)
    {
        const auto start = trimmed (argument);
        // An argument with a space is wrapped in double quotes unless, once its blanks are
        // trimmed, it already starts with a quote. ["a b", "c"] gives "a b" in quotes followed by
        // c, while an argument like 'a b' is kept as it is.
        const bool quote = argument.find (' ') != std::string::npos && (start.empty() || ! isQuote (start.front()));
        if (! line.empty())
            line += ' ';
        line += quote ? "\"" + argument + "\"" : argument;
    }
    return line;
}

std::string CCommandLinePath::getWorkingFolder()
{
    std::string folder (PATH_MAX, '\0');
    // The buffer starts at PATH_MAX and doubles while getcwd reports ERANGE; any other error, or a
    // buffer past 1u << 20 bytes, gives no folder. The strlen cut drops the unused zero bytes.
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

CCommandLinePath::Given CCommandLinePath::read (const std::string& line, const std::string& workingFolder)
{
    Given given;
    auto text = trimmed (line);
    // The first character decides: a leading quote of either kind is removed, and the last
    // character goes too only if it is also a quote. So a line opening with ' but not closing with
    // one just loses the opening quote.
    if (! text.empty() && isQuote (text.front()))
    {
        text.erase (0, 1);
        if (! text.empty() && isQuote (text.back()))
            text.pop_back();
    }
    if (text.empty())
        return given;

    given.path = text;
    if (text.front() != '/')
    {
        if (workingFolder.empty())
        {
            given.result = juce::Result::fail ("Not a full path: " + CUTF8::escape (text));
            return given;
        }
        // With working folder "/shows" and text "a.tdmx" the path becomes "/shows/a.tdmx". A
        // folder that already ends in "/", such as "/", adds no second slash.
        given.path = workingFolder + (workingFolder.back() == '/' ? "" : "/") + text;
    }
    // Checked here and again after realpath, because the resolved folder comes from the system and
    // need not be UTF-8 either.
    if (! CUTF8::isValid (given.path.data(), given.path.size()))
    {
        given.result = notText (given.path);
        return given;
    }

    // juce::File would shorten "LINK/.." as text; the system goes up from the folder the link leads to.
    const auto parentStepsEnd = endOfLastParentStep (given.path);
    if (parentStepsEnd != std::string::npos)
    {
        const auto folderText = given.path.substr (0, parentStepsEnd);
        char real[PATH_MAX];
        // realpath needs every folder up to the last ".." to exist: a missing one, or a broken
        // link, ends the read with the system's reason.
        if (::realpath (folderText.c_str(), real) == nullptr)
        {
            given.result = juce::Result::fail (CUTF8::escape (given.path) + ": " + juce::String (std::strerror (errno)));
            return given;
        }
        const std::string folder (real);
        const auto rest = given.path.substr (parentStepsEnd);
        // When the folder resolves to "/", the plain join would double the slash. "/x/.." with
        // rest "/y" therefore gives "/y", not "//y"; with no rest the path is just "/".
        given.path = folder == "/" && ! rest.empty() ? rest : folder + rest;
        if (! CUTF8::isValid (given.path.data(), given.path.size()))
        {
            given.result = notText (given.path);
            return given;
        }
    }
    given.file = juce::File (juce::String::fromUTF8 (given.path.data(), (int) given.path.size()));
    return given;
}

juce::Result CCommandLinePath::notText (const std::string& path)
{
    return juce::Result::fail ("The file's path is not UTF-8 text, which TavloDMX cannot keep: " + CUTF8::escape (path));
}
