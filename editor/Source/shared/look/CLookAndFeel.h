#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The console's dark look: one instance, installed as the default look and feel before any window exists.
class CLookAndFeel : public juce::LookAndFeel_V4
{
public:
    CLookAndFeel();

    // The application font: every font made from a height alone uses its typeface.
    static juce::Font getAppFont (int height, bool bold);

    // Text drawn through a text layout, word-wrapped inside the area.
    static void drawText (juce::Graphics& g, const juce::String& text, juce::Colour colour, float fontHeight,
                          juce::Rectangle<float> area, juce::Justification justification);
    static void drawText (juce::Graphics& g, const juce::String& text, juce::Colour colour, const juce::Font& font,
                          int x, int y, int width, int height, juce::Justification justification);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CLookAndFeel)
};
