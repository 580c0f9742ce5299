/*
 * Each call builds one of the fixed palette colours anew. All are opaque RGB values except the
 * table selection colour, which carries 0.8 alpha so whatever lies beneath a selected row shows
 * through.
 */
#include "ThemeColours.h"

juce::Colour getBackgroundColour()     { return juce::Colour (28, 37, 44); }
juce::Colour getPanelColour()          { return juce::Colour (60, 61, 64); }
juce::Colour getTextColour()           { return juce::Colour (248, 250, 251); }
juce::Colour getSecondaryTextColour()  { return juce::Colour (169, 170, 172); }
// Default values share the secondary text colour, so a change to that colour changes both.
juce::Colour getDefaultValueColour()   { return getSecondaryTextColour(); }
juce::Colour getGreyColour()           { return juce::Colour (100, 101, 104); }
juce::Colour getSelectedRowColour()    { return juce::Colour (81, 82, 84); }
juce::Colour getControlColour()        { return juce::Colour (69, 106, 141); }
juce::Colour getAccentColour()         { return juce::Colour (0, 150, 216); }
juce::Colour getHighlightColour()      { return juce::Colour (248, 200, 76); }
juce::Colour getCueColour()            { return juce::Colour (255, 204, 0); }
juce::Colour getAlertColour()          { return juce::Colour (255, 59, 48); }
juce::Colour getEffectColour()         { return juce::Colour (27, 173, 248); }
juce::Colour getTableSelectionColour() { return juce::Colour (1, 97, 220).withAlpha (0.8f); }
