#pragma once

#include <juce_core/juce_core.h>

// The user's home folder, where the settings, the default project and the auto-saved copies are kept, as JUCE
// finds it: HOME, or the user's entry in the system's user list when HOME is not set. JUCE takes its bytes
// for UTF-8 text and reads past the end of a name that is not; such a name, once it is a String, names
// another folder. So its bytes are checked here, before anything hands them to JUCE.
class CHomeFolder
{
public:
    // Why no file can be named in the home folder (its name is not UTF-8 text, with its bytes shown escaped,
    // or there is none); empty when files can be kept there.
    static juce::String describeProblem();

private:
    CHomeFolder() = delete;
};
