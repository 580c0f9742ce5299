#pragma once

#include <juce_core/juce_core.h>

// The file that a save renames its new text over, held open across the rename. The system frees a
// file's storage when its last name and its last open descriptor are gone: held this way, a large show's
// old file is freed when this goes, after the save has been reported, rather than inside the rename.
class CReplacedFile
{
public:
    CReplacedFile() = default;
    // Closes the file, which frees its storage if no other name or descriptor keeps it.
    ~CReplacedFile();

    // Opens the file at this path for holding if it is a regular file; anything else is left alone.
    void hold (const juce::File& file);

private:
    int fd = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CReplacedFile)
};
