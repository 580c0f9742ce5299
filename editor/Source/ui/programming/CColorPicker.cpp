/*
 * Paints a hue and saturation field inset ten pixels from each edge, and turns a press or drag
 * inside it into a colour on the programmer. paint draws the field image and the marker cross over
 * it. pick moves the marker and maps its position back to a colour with the same formulas the
 * image was drawn with.
 */
#include "CColorPicker.h"

#include "CEngine.h"

CColorPicker::CColorPicker (const juce::Array<juce::WeakReference<CFixture>>& selectedFixtures)
    : fixtures (selectedFixtures)
{
    setSize (300, 150);
}

CColorPicker::~CColorPicker() = default;

void CColorPicker::paint (juce::Graphics& g)
{
    const int w = getWidth() - 20, h = getHeight() - 20;
    if (w <= 0 || h <= 0)
        return;
    // The image is built at the first paint that has a positive field, and kept after that.
    if (image.isNull())
    {
        image = juce::Image (juce::Image::RGB, w, h, false);
        juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
        for (int i = 0; i < h; ++i)
            for (int j = 0; j < w; ++j)
                pixels.setPixelColour (j, i, juce::Colour::fromHSV ((float) j / (float) w, 1.0f - (float) i / (float) h, 1.0f, 1.0f));
    }
    g.setOpacity (1.0f);
    g.drawImage (image, juce::Rectangle<float> (10.0f, 10.0f, (float) w, (float) h));

    // pick stores only points inside the field, which starts at x = 10, so an x of 0 means nothing
    // has been picked yet.
    if (marker.x != 0)
    {
        g.setColour (juce::Colours::black);
        g.drawLine ((float) marker.x - 4.0f, (float) marker.y, (float) marker.x + 5.0f, (float) marker.y);
        g.drawLine ((float) marker.x, (float) marker.y - 4.0f, (float) marker.x, (float) marker.y + 5.0f);
    }
}

void CColorPicker::mouseDown (const juce::MouseEvent& e) { pick (e.getMouseDownPosition()); }
void CColorPicker::mouseDrag (const juce::MouseEvent& e) { pick (e.getPosition()); }

void CColorPicker::pick (juce::Point<int> position)
{
    const auto field = getField();
    if (! field.contains (position))
        return;
    marker = position;
    repaint();

    // Worked example: at 300 by 150 the field is 280 by 130. A press at (150, 75) gives hue 140 /
    // 280 = 0.5 and saturation 1 - 65 / 130 = 0.5.
    const float hue = (float) (marker.x - 10) / (float) field.getWidth();
    const float saturation = 1.0f - (float) (marker.y - 10) / (float) field.getHeight();
    CEngine::getInstance()->getProgrammer().setColour (hue, saturation);
}
