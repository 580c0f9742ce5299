#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class VCurvePoint;

// The round handle of one curve point. The curve editor listens to its mouse events too, so that it sees
// presses and double-clicks on handles, and decides where a dragged handle may go.
class VDragPoint : public juce::Component
{
public:
    class VDragPointListener : public juce::MouseListener
    {
    public:
        virtual void dragPointMoved (VDragPoint* point, int x, int y) = 0;
        virtual void hideCurveKnobs() = 0;
        virtual void showCurveKnobs() = 0;
        virtual void removeDragPoint (VDragPoint* point) = 0;
        virtual int indexOfDragPoint (VDragPoint* point) = 0;
        virtual int getNumDragPoints() = 0;
        virtual void setPopupMenuOpen() = 0;
    };

    VDragPoint (int x, int y, VDragPointListener* listener);
    ~VDragPoint() override;

    static constexpr int size = 11;

    // The curve point in the editor's pixels (y grows downwards).
    juce::Point<int> centre;
    // The knob of the segment that starts here; the last handle's is always hidden.
    VCurvePoint* knob = nullptr;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

private:
    juce::Point<int> pointerInEditor (const juce::MouseEvent& e) const;

    VDragPointListener* listener;
    int pressX = 0, pressY = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VDragPoint)
};
