#pragma once

// Which X display a program may open: only one it started itself or one that DISPLAY names. With DISPLAY
// unset or empty, JUCE falls back to ":0.0", which may be anybody's server on a shared machine; and when
// that server goes away, Xlib ends the whole process. Called before anything asks JUCE for a display.
class CDisplayChoice
{
public:
    // A display name no server can have: Xlib finds no display number in it and connects nowhere.
    static constexpr const char* none = ":";

    // Keeps the display DISPLAY names; where it names none, none is opened instead of ":0.0".
    static void onlyTheNamedDisplay();
    // For a program that needs no display: none is opened, whatever DISPLAY names.
    static void noDisplay();
    // True when DISPLAY names a display (one this program would open).
    static bool isNamed();
};
