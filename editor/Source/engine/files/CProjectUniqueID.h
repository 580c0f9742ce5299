#pragma once

#include <juce_core/juce_core.h>

// The show's unique id ("projectUniqueID"): 16 bytes written as 32 lower-case hexadecimal digits, a UUID without
// its separators. It names the show's auto-saved copy, so a show must have the same one at every open of its file.
class CProjectUniqueID
{
public:
    static constexpr const char* key = "projectUniqueID";

    // A new random id, for a show that has none (a new show): a version 4 UUID, random bytes with the version
    // nibble 4 and the variant bits 10.
    static juce::String makeRandom();
    // The id of a show read from a file that holds none, made from the file's bytes as read: the first 16 bytes of
    // their SHA-256 with the version nibble 8 (made by the program) and the variant bits 10. Every read of the
    // same bytes gives the same id, wherever the file lies; the console's first save of the show writes it into
    // the file. Empty where the digest cannot be made.
    static juce::String ofFileBytes (const void* data, size_t numBytes);

    // Whether the project holds an id the engine takes: text that is not empty.
    static bool isHeldBy (const juce::var& project);
    // A project read from these bytes that holds no id is given the one made from them.
    static void giveIfNone (juce::var& project, const void* data, size_t numBytes);

private:
    static juce::String toText (juce::uint8 (&bytes)[16], int version);

    CProjectUniqueID() = delete;
};
