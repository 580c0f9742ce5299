/*
 * Draws the channel as a yellow bar whose height is value/255 of the cell. For example, 255 fills
 * the cell and 128 fills about half.
 */
#include "CDMXChannelView.h"

#include "ThemeColours.h"

void CDMXChannelView::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    g.fillAll (juce::Colours::darkgrey);

    const float level = (float) value / 255.0f;
    g.setColour (juce::Colours::yellow);
    g.fillRect (0.0f, h - level * h, w, level * h);

    g.setColour (getSecondaryTextColour());
    g.setFont (12.0f);
    g.drawFittedText (juce::String (channel), getLocalBounds(), juce::Justification::centred, 1);
}
