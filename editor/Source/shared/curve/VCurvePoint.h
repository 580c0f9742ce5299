#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The small knob on the middle of a curve segment: its value is the segment's shape ratio (1 is straight).
// While it is dragged it hides itself and the curve editor paints a disc on the live mid-point instead.
class VCurvePoint : public juce::Slider
{
public:
    // The curve editor hears the knob's value through the slider listener calls.
    class VCurvePointListener : public juce::Slider::Listener
    {
    };

    VCurvePoint (int x, int y, VCurvePointListener* listener);
    ~VCurvePoint() override;

    juce::Point<int> centre;
    bool shown = true;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void startedDragging() override;
    void stoppedDragging() override;

    // The fill of a knob, and of the disc the editor paints for a hidden one.
    static juce::Colour getKnobColour() { return juce::Colour (193, 212, 239).darker (0.28f); }

private:
    VCurvePointListener* listener;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VCurvePoint)
};
