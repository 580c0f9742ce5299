#pragma once

#include "VCurvePoint.h"
#include "VDragPoint.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// Draws an effect waveform and lets the operator shape it: a click adds a point, a double-click on a
// middle handle removes it, handles are dragged, and the knob on each segment sets its shape ratio.
// The owner (the listener) holds the curve; the view reads it on reload and hands every edit back.
class VCurveEditorView : public juce::Component,
                         public VCurvePoint::VCurvePointListener,
                         public VDragPoint::VDragPointListener
{
public:
    class VCurveEditorListener
    {
    public:
        virtual ~VCurveEditorListener() = default;
        virtual void curveChanged (VCurveEditorView* view, std::vector<juce::Point<float>> points, std::vector<float> ratios) = 0;
        virtual std::vector<juce::Point<float>> getCurvePoints (VCurveEditorView* view) = 0;
        virtual std::vector<float> getCurveRatios (VCurveEditorView* view) = 0;
        virtual bool shouldShowGrid (VCurveEditorView*) { return true; }
    };

    VCurveEditorView (VCurveEditorListener* listener, int width, int height, int minPoints, int maxPoints,
                      bool loop, bool pinFirstX, bool pinLastX, bool lockFirstY, bool lockLastY);
    ~VCurveEditorView() override;

    // The curve's value at x, through the engine's one curve evaluation (which effect units use too).
    static float evaluate (float x, std::vector<juce::Point<float>> points, std::vector<float> ratios);
    // One segment from y0 to y1 at t (0..1) shaped by the ratio.
    static float segmentValue (float t, float ratio, float y0, float y1);

    // Rebuilds the handles from the listener's curve; never reports a change.
    virtual void reloadCurve();
    // Hands the curve of the handles and knobs to the listener.
    virtual void sendCurveChanged();

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    // VDragPointListener
    void dragPointMoved (VDragPoint* point, int x, int y) override;
    void hideCurveKnobs() override;
    void showCurveKnobs() override;
    void removeDragPoint (VDragPoint* point) override;
    int indexOfDragPoint (VDragPoint* point) override;
    int getNumDragPoints() override;
    void setPopupMenuOpen() override;

    // Slider listener of the knobs
    void sliderValueChanged (juce::Slider* slider) override;
    void sliderDragEnded (juce::Slider* slider) override;

    // For tests and the owner: the handles in x order.
    const std::vector<VDragPoint*>& getDragPoints() const { return dragPoints; }
    // The curve in pixels of the segment starting at handle i, at t along it.
    float getSegmentY (int i, float t) const;

private:
    juce::Point<float> toModel (juce::Point<int> pixel) const;
    juce::Point<int> toPixels (juce::Point<float> point) const;
    void centreKnob (int segment);
    juce::Point<int> straightMidPoint (int segment) const;
    VCurvePoint* makeKnob (juce::Point<int> centre, double value, bool visible);
    void deleteHandle (VDragPoint* point);

    VCurveEditorListener* listener;
    bool loop, pinFirstX, pinLastX, lockFirstY, lockLastY;
    bool popupMenuOpen = false;
    juce::CriticalSection lock;
    std::vector<VDragPoint*> dragPoints;
    int minPoints, maxPoints;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VCurveEditorView)
};
