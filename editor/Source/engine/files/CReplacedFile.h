#pragma once

#include <juce_core/juce_core.h>

// The file that a save renames its new text over, held open across the rename. The system frees a
// file's storage when its last name and its last open descriptor are gone: held this way, a large show's
// old file is freed when this goes, after the save has been reported, rather than inside the rename.
// It also carries what the new file could not keep of the old one (its owner or group), for the operator.
class CReplacedFile
{
public:
    CReplacedFile() = default;
    // Closes the file, which frees its storage if no other name or descriptor keeps it.
    ~CReplacedFile();

    // Opens the file at this path for holding if it is a regular file; anything else is left alone.
    void hold (const juce::File& file);

    // Set by the writer: what of the replaced file's owner and group the new file did not keep, and why;
    // empty when it kept both.
    void setNotKept (const juce::String& text) { notKept = text; }
    juce::String getNotKept() const { return notKept; }

private:
    int fd = -1;
    juce::String notKept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CReplacedFile)
};
