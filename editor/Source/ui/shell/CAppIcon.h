#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The console's icon, drawn here rather than shipped as a file: a lamp's beam over a fader.
class CAppIcon
{
public:
    static juce::Image get();

private:
    CAppIcon() = delete;
};
