#pragma once

#include <juce_core/juce_core.h>

// Makes the folder the process's working folder for the life of the object, and gives the previous one
// back however the test leaves: every test in the process shares the working folder.
class ScopedWorkingFolder
{
public:
    explicit ScopedWorkingFolder (const juce::File& folder) : previous (juce::File::getCurrentWorkingDirectory())
    {
        folder.setAsCurrentWorkingDirectory();
    }

    ~ScopedWorkingFolder() { previous.setAsCurrentWorkingDirectory(); }

private:
    juce::File previous;
    JUCE_DECLARE_NON_COPYABLE (ScopedWorkingFolder)
};
