#pragma once

#include <juce_core/juce_core.h>

// What the start of a project file says, for a look through many files that must not read them whole (which
// show an auto-saved copy belongs to, and the file it was made for). The writer puts the header and the
// show's names and ids first, before any object or array, so they lie in the first maxBytes of even a large
// show's file.
//
// The head's members are those of the text's top-level object that hold a string, number, true, false or
// null and end inside the head. A member that holds an object or array is passed over whole, so a key
// inside one never counts; what the head cuts off is left out. The values are read by the project's JSON
// reader as a whole read would read them (escapes, broken UTF-8 repaired), the last of a repeated key
// winning: a key whose last value in the head is an object or array, or is cut off, is no member at all.
class CProjectHead
{
public:
    static constexpr juce::int64 maxBytes = 64 * 1024;

    // The members of the head of a regular file (a device or FIFO is not read). On failure `members` is void
    // and the result says why; a head that parse refuses leaves them void too, the result being ok.
    static juce::Result read (const juce::File& file, juce::var& members);

    // The members of the given start of a text: an object, or void when the text does not start an object
    // or goes wrong before the head ends.
    static juce::var parse (const void* head, size_t numBytes);

private:
    CProjectHead() = delete;
};
