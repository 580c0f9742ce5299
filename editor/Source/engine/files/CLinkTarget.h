#pragma once

#include <juce_core/juce_core.h>

// The file that the system opens for a path: symbolic links anywhere in it followed as the kernel follows
// them. A link's "../" is taken from the folder the link really is in, not from the path as typed, which
// juce::File shortens as text.
class CLinkTarget
{
public:
    // As many links as the system follows in one path.
    static constexpr int maxLinks = 40;

    // The real path of the file a write of this path replaces or creates: its folder with no link in it, and
    // a name that is no link. A file that is not there yet (also the missing target of a link) is found as
    // long as its folder exists. Fails with the reason for a loop, more than maxLinks links, a missing
    // folder, or a name that can only be a folder.
    static juce::Result resolve (const juce::File& path, juce::File& target);

private:
    CLinkTarget() = delete;
};
