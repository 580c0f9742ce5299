#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

// What a second start hands to the running console: the file it names, resolved against the second start's
// own working folder, and the further arguments it was given, which the console names as not taken. Sent as
// fields that each end with a 0 byte, which no path or argument can hold, so that nothing is guessed:
//   the path (empty when none was named) \0 the number of further arguments \0 the number of their names
//   that follow \0 each name \0
// Numbers are decimal digits. The bytes are the peer's: read() checks every field and its size before any
// of it is used, and the path is then read as bytes by CCommandLinePath.
class CHandOverMessage
{
public:
    // A path is at most an argument (128 KiB on Linux) after a working folder (4 KiB): it always fits.
    static constexpr size_t maxBytes = 256 * 1024;
    // The further arguments named: the notice lists these and counts the rest.
    static constexpr size_t maxNamed = 8;

    std::string path;
    std::vector<std::string> furtherNames;
    size_t furtherCount = 0;

    // The message for the path and the further arguments, as many of their names as fit.
    static std::string write (const std::string& path, const std::vector<std::string>& furtherArguments);

    enum class Reading
    {
        complete,   // the whole message and nothing after it
        incomplete, // a beginning of one: more bytes may complete it
        invalid     // no message: a field that is no number, counts that do not agree, too long, bytes after it
    };
    static Reading read (const std::string& bytes, CHandOverMessage& message);
};
