#pragma once

#include "CFixture.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A hue (left to right) and saturation (bottom to top) field; a click or drag sets that colour on the
// selected fixtures with whatever colour parameters each has.
class CColorPicker : public juce::Component,
                     public juce::SettableTooltipClient
{
public:
    explicit CColorPicker (const juce::Array<juce::WeakReference<CFixture>>& selectedFixtures);
    ~CColorPicker() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override {}

    juce::Point<int> getMarker() const { return marker; }

private:
    juce::Rectangle<int> getField() const { return getLocalBounds().reduced (10); }
    void pick (juce::Point<int> position);

    juce::Array<juce::WeakReference<CFixture>> fixtures;
    juce::Image image;
    juce::Point<int> marker;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CColorPicker)
};
