/*
 * Finds the home folder as JUCE does, HOME first and the user's passwd entry when HOME is not set.
 * Its bytes are then checked in order: present, not empty, valid UTF-8, starting with a slash. The
 * first check that fails gives the text, and an empty String means the folder can be used.
 */
#include "CHomeFolder.h"

#include "CUTF8.h"

#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <unistd.h>
#include <vector>

juce::String CHomeFolder::describeProblem()
{
    std::string home;
    bool found = false;
    // A HOME that is set but empty still counts as found, so it is reported as empty instead of
    // falling back on the user list.
    if (const char* variable = std::getenv ("HOME"))
    {
        home = variable;
        found = true;
    }
    else
    {
        std::vector<char> buffer (16384);
        passwd entry {};
        passwd* user = nullptr;
        if (::getpwuid_r (::getuid(), &entry, buffer.data(), buffer.size(), &user) == 0 && user != nullptr && user->pw_dir != nullptr)
        {
            home = user->pw_dir;
            found = true;
        }
    }

    if (! found)
        return "no home folder is set (HOME is not set, and the system's user list has none for this user)";
    // JUCE would take an empty name for the top of the file system, and a relative one from the working folder.
    if (home.empty())
        return "HOME is empty, so it names no folder";
    if (! CUTF8::isValid (home.data(), home.size()))
        return "the name of the home folder is not UTF-8 text: \"" + CUTF8::escape (home) + "\"";
    if (home.front() != '/')
        return "the home folder \"" + CUTF8::escape (home) + "\" is not an absolute path";
    return {};
}
