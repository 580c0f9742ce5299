#pragma once

#include <juce_core/juce_core.h>

// Paths a project file stores relative to a folder. They are read against the "projectFolder" setting and,
// when not found there, against the folder of the project file being opened (a show opened from the
// command line, at start-up or by a second start leaves the setting naming another folder). A path that
// names no file found is remembered with its text, so that a save writes it back as it was read.
// Message thread.
class CProjectPaths
{
public:
    static void setProjectFileFolder (const juce::File& folder);
    static juce::File getProjectFileFolder();

    static juce::File resolve (const juce::String& storedPath);
    // The text read for a file that was not found and still is not there; empty otherwise.
    static juce::String getUnresolvedText (const juce::File& file);
};
