#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

// The file named by the first argument of a start, or handed over by a second start. Read from the bytes the
// system gave, byte for byte: blanks, quotes and control characters are part of the name, and each argument
// is one name. A path whose bytes are not UTF-8 text cannot be kept as one (JUCE reads such text past its
// end), so it is refused with its bytes shown. A "." or ".." in the path is left to the system, which goes up
// from where a link leads, not from the path as typed, and takes "." only after a folder.
class CCommandLinePath
{
public:
    // Keeps the program's arguments as main was given them, before JUCE sees them.
    static void keepArguments (int argc, const char* const* argv);
    // The kept arguments, the program's name not among them.
    static const std::vector<std::string>& getArguments();

    // The working folder as the system names it (its real path, which is what ".." goes up from); empty
    // when it cannot be had.
    static std::string getWorkingFolder();

    struct Given
    {
        // Failed, with the reason, when the argument names a path that cannot be opened as given.
        juce::Result result = juce::Result::ok();
        // The file to open; none when the argument is empty or refused.
        juce::File file;
        // The path as far as it could be made full and resolved: what a second start hands over.
        std::string path;
    };

    // Nothing when the argument is empty. A relative path is taken from the working folder; without one (a
    // handed-over path) it is refused. The path up to its last "." or ".." is resolved by the system; the
    // rest, a final link included, is kept as given. A path the system would refuse for its length, or take for a
    // folder (a slash at its end), is refused with the system's reason.
    static Given read (const std::string& argument, const std::string& workingFolder);

    // "The file's path is not UTF-8 text, which TavloDMX cannot keep: " and the path with its bad bytes shown.
    static juce::Result notText (const std::string& path);

    // The notice for arguments after the first, which are not opened: the names given (count of them in
    // all) are listed, the rest counted.
    static juce::String describeNotTaken (const std::vector<std::string>& names, size_t count);

private:
    CCommandLinePath() = delete;
};
