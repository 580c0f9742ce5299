#pragma once

#include "CLayoutFixtureCellDelegate.h"

#include <juce_gui_basics/juce_gui_basics.h>

class CFixture;

// One placed fixture on a layout: its live colour with the intensity as opacity, its name (in the alert
// colour while it holds programmer values) and a highlighted frame while it is selected. It caches what
// it shows and repaints only when that changes.
class CLayoutFixtureCell : public juce::Component,
                           public juce::SettableTooltipClient
{
public:
    static constexpr int size = 50;
    // Intensity steps smaller than this do not repaint.
    static constexpr float intensityTolerance = 0.001f;
    static constexpr int nameBarHeight = 20;

    explicit CLayoutFixtureCell (int fixtureID);

    // 0 once the fixture has gone.
    int getFixtureID() const;
    enum Change { unchanged = 0, lightChanged = 1, frameOrNameChanged = 2 };
    // Reads the fixture's state; isSelected is whether the programmer has it selected. Returns what
    // changed, and repaints that part unless the caller repaints for many cells at once.
    int updateState (bool isSelected, bool repaintItself = true);

    bool isSelected() const { return selected; }
    bool showsProgrammerChange() const { return hasProgrammerChange; }
    float getIntensity() const { return intensity; }
    juce::Colour getColour() const { return colour; }
    // The part above the name bar that shows the light.
    juce::Rectangle<int> getLightArea() const;

    void paint (juce::Graphics& g) override;
    void resized() override {}
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    CLayoutFixtureCellDelegate* delegate = nullptr;
    juce::ComponentDragger dragger;

private:
    juce::WeakReference<CFixture> fixture;
    // The name laid out once: fitting text is the dearest part of a cell's paint.
    juce::GlyphArrangement nameGlyphs;
    juce::String laidOutName;
    juce::Rectangle<int> laidOutArea;
    float intensity = 0.0f;
    juce::Colour colour { juce::Colours::transparentBlack };
    bool hasProgrammerChange = false;
    bool selected = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CLayoutFixtureCell)
};
