/*
 * Draws the 256-pixel icon on the first call only, keeping the image in a static that every later
 * call returns.
 */
#include "CAppIcon.h"

#include "ThemeColours.h"

juce::Image CAppIcon::get()
{
    static const juce::Image icon = []
    {
        constexpr float size = 256.0f;
        // The last argument clears the image, so the corners outside the rounded background stay
        // transparent.
        juce::Image image (juce::Image::ARGB, (int) size, (int) size, true);
        juce::Graphics g (image);
        g.setColour (getBackgroundColour());
        g.fillRoundedRectangle (8.0f, 8.0f, size - 16.0f, size - 16.0f, 40.0f);

        juce::Path beam;
        // A trapezoid 36 pixels wide at the top (110 to 146) and 156 at the bottom (50 to 206),
        // centred on x = 128.
        beam.startNewSubPath (110.0f, 52.0f);
        beam.lineTo (146.0f, 52.0f);
        beam.lineTo (206.0f, 200.0f);
        beam.lineTo (50.0f, 200.0f);
        beam.closeSubPath();
        g.setGradientFill (juce::ColourGradient (getAccentColour().withAlpha (0.95f), 128.0f, 52.0f,
                                                 getAccentColour().withAlpha (0.15f), 128.0f, 200.0f, false));
        g.fillPath (beam);

        g.setColour (getTextColour());
        g.fillRoundedRectangle (96.0f, 32.0f, 64.0f, 28.0f, 6.0f);
        g.setColour (getHighlightColour());
        g.fillRoundedRectangle (40.0f, 206.0f, 176.0f, 14.0f, 7.0f);
        return image;
    }();
    return icon;
}
