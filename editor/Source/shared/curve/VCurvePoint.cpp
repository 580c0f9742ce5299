/*
 * A rotary knob whose value is a segment's shape ratio; it keeps the curve editor registered as
 * its slider listener for its whole life, paints itself as a plain disc, and hides while it is
 * dragged.
 */
#include "VCurvePoint.h"

VCurvePoint::VCurvePoint (int x, int y, VCurvePointListener* listenerToUse)
    : juce::Slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox), centre (x, y), listener (listenerToUse)
{
    if (listener != nullptr)
        addListener (listener);
    setRange (0.01, 60.0, 0.01);
    // Value 1, a straight segment, sits at mid-travel, so the ranges 0.01..1 and 1..60 each take
    // half the drag.
    setSkewFactorFromMidPoint (1.0);
    setValue (1.0, juce::dontSendNotification);
    setSize (7, 7);
}

VCurvePoint::~VCurvePoint()
{
    if (listener != nullptr)
        removeListener (listener);
}

void VCurvePoint::mouseEnter (const juce::MouseEvent& e)
{
    juce::Slider::mouseEnter (e);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void VCurvePoint::mouseExit (const juce::MouseEvent& e)
{
    juce::Slider::mouseExit (e);
    setMouseCursor (juce::MouseCursor::NormalCursor);
}

void VCurvePoint::paint (juce::Graphics& g)
{
    if (! shown)
        return;
    g.setColour (getKnobColour());
    g.fillEllipse (getLocalBounds().toFloat());
}

void VCurvePoint::startedDragging()
{
    shown = false;
    repaint();
}

void VCurvePoint::stoppedDragging()
{
    shown = true;
    repaint();
}
