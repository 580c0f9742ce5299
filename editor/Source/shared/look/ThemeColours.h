#pragma once

#include <juce_graphics/juce_graphics.h>

// The console's fixed theme colours. Views use these instead of literal colours, so the whole console
// keeps one palette.
juce::Colour getBackgroundColour();
juce::Colour getPanelColour();
juce::Colour getTextColour();
juce::Colour getSecondaryTextColour();
juce::Colour getDefaultValueColour();
juce::Colour getGreyColour();
juce::Colour getSelectedRowColour();
juce::Colour getControlColour();
juce::Colour getAccentColour();
juce::Colour getHighlightColour();
juce::Colour getCueColour();
juce::Colour getAlertColour();
juce::Colour getEffectColour();
juce::Colour getTableSelectionColour();
