#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CPanelView;

// A free surface of panels. Its component name is the workspace's name; its children are the panel frames,
// back to front, owned by it. A right click on the free surface offers "Add panel:".
class CWorkSpaceView : public juce::Component
{
public:
    // Builds the workspace from a saved workspace object ("name" and "panel"); an empty var gives an
    // empty, unnamed workspace.
    explicit CWorkSpaceView (juce::var workspace);
    ~CWorkSpaceView() override;

    // A new workspace object; the caller puts it into a juce::var, which then owns it.
    juce::DynamicObject* toJSON();

    // Closes one of this workspace's panels after the operator confirms.
    void closePanel (CPanelView* frame);
    // Adds a panel frame in front of the others with its top-left corner at the point.
    void addPanel (CPanelView* frame, juce::Point<int> topLeft);

    juce::Array<CPanelView*> getPanels() const;

    // Frames whose bottom edge lies this close to the workspace's bottom, either side, are snapped to lie
    // this far above it.
    static constexpr int bottomSnap = 20;
    // The bounds of a frame snapped off the bottom edge at the workspace's present height.
    juce::Rectangle<int> snappedOffBottom (juce::Rectangle<int> bounds) const;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    void showAddPanelMenu (juce::Point<int> at);

    // Frames added before the workspace had a size are brought in reach once it has one.
    bool panelsPlaced = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CWorkSpaceView)
};
