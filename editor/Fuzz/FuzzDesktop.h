#pragma once

#include "DesktopFileDialogs.h"
#include "FuzzSupport.h"

#include <cstdlib>

namespace FuzzDesktop
{
// The home folder of the fuzzed process, where the dialogs start.
inline const juce::File& home()
{
    static const juce::File folder (juce::String (std::getenv ("HOME")));
    return folder;
}

// A stand-in zenity as this process's desktop dialog, for every input of the run.
inline const DesktopFileDialogs& zenity()
{
    static const DesktopFileDialogs desktop (home().getChildFile ("desktop"), DesktopFileDialogs::Tools::zenityAlone);
    static const DesktopFileDialogs::InThisProcess onTheDesktop (desktop);
    FuzzSupport::require (juce::FileChooser::isPlatformDialogAvailable());
    return desktop;
}
} // namespace FuzzDesktop
