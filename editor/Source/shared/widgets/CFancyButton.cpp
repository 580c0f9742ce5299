/*
 * Paints a text button as overlapping rounded bars: a dark bottom strip, a darker edge above it
 * and a light top edge. A vertical gradient body covers most of these, and its colours shift when
 * the button is pressed. The caption is drawn in dark text, greyer when highlighted.
 */
#include "CFancyButton.h"

#include "CLookAndFeel.h"

CFancyButton::CFancyButton (const juce::String& buttonText)
    : juce::TextButton (buttonText)
{
}

void CFancyButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    constexpr float corner = 3.0f;

    // Same values as getBackgroundColour. Each fill overlaps the earlier ones, so the order sets
    // what stays visible.
    g.setColour (juce::Colour (28, 37, 44));
    g.fillRoundedRectangle (0.0f, h - 4.0f, w, 4.0f, corner);
    g.setColour (juce::Colour (167, 135, 51));
    g.fillRoundedRectangle (0.0f, h - 6.0f, w, 5.0f, corner);
    g.setColour (juce::Colour (240, 218, 162));
    g.fillRoundedRectangle (0.0f, 0.0f, w, 5.0f, corner);

    const auto top = shouldDrawButtonAsDown ? juce::Colour (199, 160, 61) : juce::Colour (225, 182, 69);
    const auto bottom = shouldDrawButtonAsDown ? juce::Colour (237, 191, 72) : juce::Colour (238, 192, 73);
    g.setGradientFill (juce::ColourGradient (top, 0.0f, 0.0f, bottom, 0.0f, h, false));
    // The body spans y 2 to h-3. For h = 30, the top edge shows from 0 to 2, the body from 2 to
    // 27, the darker edge from 27 to 29 and the dark strip from 29 to 30.
    g.fillRoundedRectangle (0.0f, 2.0f, w, h - 5.0f, corner);

    if (shouldDrawButtonAsDown)
    {
        g.setColour (juce::Colours::black.withAlpha (0.07f));
        g.drawRoundedRectangle (0.0f, 0.0f, w, h - 1.0f, corner, 2.0f);
    }

    const auto textColour = shouldDrawButtonAsHighlighted ? juce::Colour (115, 115, 115) : juce::Colour (27, 36, 43);
    // The text area stops 2 pixels short of the bottom, so the caption centres over the body
    // rather than over the bottom bars.
    CLookAndFeel::drawText (g, getButtonText(), textColour, 15.0f, { 0.0f, 0.0f, w, h - 2.0f },
                            juce::Justification::centred);
}
