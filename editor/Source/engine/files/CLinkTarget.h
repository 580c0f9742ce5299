#pragma once

#include <juce_core/juce_core.h>

#include <string>

// The file that the system opens for writing a path: the path walked one name at a time as the kernel walks
// it, symbolic links anywhere in it followed where they stand. A link's "../" is taken from the folder the
// link really is in, not from the path as typed, which juce::File shortens as text.
class CLinkTarget
{
public:
    // As many links as the system follows in one path, counted over the whole walk.
    static constexpr int maxLinks = 40;

    // The real path of the file a write of this path replaces or creates: its folder with no link in it, and
    // a name that is no link. A file that is not there yet (also the missing target of a link) is found as
    // long as its folder exists. Fails with the reason, as the system would, for a loop, more than maxLinks
    // links, a missing folder, a path through a file, a name that is a folder or can only be one, and a
    // real path that is not UTF-8 text (a link's bytes are anybody's).
    static juce::Result resolve (const juce::File& path, juce::File& target);
    // The same for the bytes of a full path; the real path's bytes go to target.
    static juce::Result resolve (const std::string& path, std::string& target);

private:
    CLinkTarget() = delete;
};
