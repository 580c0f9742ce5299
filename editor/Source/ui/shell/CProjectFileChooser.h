#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// The "Open Project..." and "Save Project..." dialogs, through a replaceable handler so that tests choose
// a file. An empty result means the operator cancelled, or chose a name that is not UTF-8 text, which a
// notice has refused.
class CProjectFileChooser
{
public:
    // startLocation: a folder to open from, or for saving the file offered in its folder.
    using Handler = std::function<juce::File (bool forSaving, const juce::File& startLocation)>;

    // The name a save dialog offers for a show without a file, as the window names a new show.
    static constexpr const char* newShowFileName = "New project.dmx";

    // fileName: what a save dialog offers (a new show's name when empty).
    static juce::File choose (bool forSaving, const juce::File& preferredFolder, const juce::String& fileName = {});
    // Where a dialog starts: the preferred folder when it exists, else the user's documents folder when that
    // exists, else the home folder; a save dialog names a file in it, never the folder itself.
    static juce::File getStartLocation (bool forSaving, const juce::File& preferredFolder, const juce::String& fileName = {});
    static void setHandler (Handler newHandler);

private:
    static Handler& handler();
};
