#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

// The file named on the command line of a start, or in the line a second start hands to the running
// console. Read from the bytes the system gave, before any of them becomes a juce::String: a path whose
// bytes are not UTF-8 text cannot be kept as one (JUCE reads such text past its end), so it is refused with
// its bytes shown. A ".." in the path is left to the system, which goes up from where a link leads, not
// from the path as typed.
class CCommandLinePath
{
public:
    // Keeps the program's arguments as main was given them, before JUCE sees them.
    static void keepArguments (int argc, const char* const* argv);
    // The kept arguments joined by spaces, an argument with a space in it quoted: the line a start reads.
    static std::string getArgumentLine();
    static std::string joinArguments (const std::vector<std::string>& arguments);

    // The working folder as the system names it (its real path, which is what ".." goes up from); empty
    // when it cannot be had.
    static std::string getWorkingFolder();

    struct Given
    {
        // Failed, with the reason, when the line names a path that cannot be opened as given.
        juce::Result result = juce::Result::ok();
        // The file to open; none when the line is empty or refused.
        juce::File file;
        // The path as far as it could be made full and resolved: what a second start hands over.
        std::string path;
    };

    // One pair of enclosing quotes removed, then nothing when the line is empty. A relative path is taken
    // from the working folder; without one (a handed-over line) it is refused. The path up to its last ".."
    // is resolved by the system; the rest, a final link included, is kept as given.
    static Given read (const std::string& line, const std::string& workingFolder);

    // "The file's path is not UTF-8 text, which TavloDMX cannot keep: " and the path with its bad bytes shown.
    static juce::Result notText (const std::string& path);

private:
    CCommandLinePath() = delete;
};
