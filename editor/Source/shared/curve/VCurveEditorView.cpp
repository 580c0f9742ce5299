/*
 * Edits a curve of handles joined by shaped segments. Each VDragPoint owns a VCurvePoint knob that
 * holds the ratio of the segment to its right; the last handle's knob stays hidden. After adding,
 * removing or dragging handles, the view re-places the affected knobs with centreKnob, lays them
 * out with resized, repaints, and reports model points and ratios through sendCurveChanged.
 * mouseDown's sort and dragPointMoved's clamp keep dragPoints in x order, and paint and knob
 * placement rely on that order.
 */
#include "VCurveEditorView.h"

#include "CurveEvaluator.h"
#include "ThemeColours.h"

#include <algorithm>

VCurveEditorView::VCurveEditorView (VCurveEditorListener* listenerToUse, int width, int height, int minimumPoints,
                                    int maximumPoints, bool shouldLoop, bool pinFirst, bool pinLast, bool lockFirst,
                                    bool lockLast)
    : listener (listenerToUse), loop (shouldLoop), pinFirstX (pinFirst), pinLastX (pinLast), lockFirstY (lockFirst),
      lockLastY (lockLast), minPoints (minimumPoints), maxPoints (maximumPoints)
{
    const juce::ScopedLock sl (lock);
    setSize (width, height);
    reloadCurve();
    resized();
}

VCurveEditorView::~VCurveEditorView()
{
    // Clearing the list first leaves deleteAllChildren to free the handles and knobs, which are
    // all child components.
    const juce::ScopedLock sl (lock);
    dragPoints.clear();
    deleteAllChildren();
}

float VCurveEditorView::evaluate (float x, std::vector<juce::Point<float>> points, std::vector<float> ratios)
{
    return evaluateCurve (x, points.data(), (int) points.size(), ratios.data(), (int) ratios.size());
}

float VCurveEditorView::segmentValue (float t, float ratio, float y0, float y1)
{
    // The negated test also maps a NaN t to y0. Because t is clamped at 1, the result always stays
    // on this one segment.
    if (! (t > 0.0f))
        return y0;
    // One segment from (0, y0) to (1, y1): the same evaluation as the whole curve's.
    const juce::Point<float> segment[] = { { 0.0f, y0 }, { 1.0f, y1 } };
    return evaluateCurve (juce::jmin (t, 1.0f), segment, 2, &ratio, 1);
}

juce::Point<int> VCurveEditorView::toPixels (juce::Point<float> p) const
{
    const float w = (float) getWidth(), h = (float) getHeight();
    // Model y grows upwards and pixel y grows downwards. On a 200 by 101 view, the model point
    // (0.25, 0.5) lands at pixel (50, 50).
    return { (int) (p.x * w), (int) (h * (1.0f - p.y)) };
}

juce::Point<float> VCurveEditorView::toModel (juce::Point<int> p) const
{
    // The minimum sizes keep the divisions finite. y is divided by h - 1, so pixel (50, 50) on a
    // 200 by 101 view maps back to (0.25, 0.5). Only y is clamped.
    const float w = (float) juce::jmax (1, getWidth()), h = (float) juce::jmax (2, getHeight());
    return { (float) p.x / w, juce::jlimit (0.0f, 1.0f, 1.0f - (float) p.y / (h - 1.0f)) };
}

float VCurveEditorView::getSegmentY (int i, float t) const
{
    const float h = (float) getHeight();
    if (i < 0 || i + 1 >= (int) dragPoints.size() || h <= 0.0f)
        return 0.0f;
    const auto* a = dragPoints[(size_t) i];
    const auto* b = dragPoints[(size_t) i + 1];
    // The ratio is the value of the left handle's knob, or 1 when there is no knob. Both ends are
    // converted to model y, evaluated, and converted back to pixels.
    const float r = a->knob != nullptr ? (float) a->knob->getValue() : 1.0f;
    const float v = segmentValue (t, r, 1.0f - (float) a->centre.y / h, 1.0f - (float) b->centre.y / h);
    return h * (1.0f - v);
}

// This is the midpoint of the straight line between the two handles. The caller must keep segment
// + 1 in range.
juce::Point<int> VCurveEditorView::straightMidPoint (int segment) const
{
    const auto a = dragPoints[(size_t) segment]->centre.toFloat();
    const auto b = dragPoints[(size_t) segment + 1]->centre.toFloat();
    return ((a + b) * 0.5f).roundToInt();
}

void VCurveEditorView::centreKnob (int segment)
{
    if (segment < 0 || segment + 1 >= (int) dragPoints.size())
        return;
    // x is the midpoint of the two handles and y is the curve itself at t = 0.5, so the knob sits
    // on the drawn line.
    if (auto* knob = dragPoints[(size_t) segment]->knob)
        knob->centre = { (dragPoints[(size_t) segment]->centre.x + dragPoints[(size_t) segment + 1]->centre.x) / 2,
                         (int) getSegmentY (segment, 0.5f) };
}

VCurvePoint* VCurveEditorView::makeKnob (juce::Point<int> centre, double value, bool visible)
{
    auto* knob = new VCurvePoint (centre.x, centre.y, this);
    // The starting value is set without notification, so it never reaches sliderValueChanged.
    knob->setValue (value, juce::dontSendNotification);
    addChildComponent (knob);
    knob->setVisible (visible);
    return knob;
}

// Frees the knob and the handle but leaves dragPoints unchanged, so callers must erase or clear
// the entry themselves.
void VCurveEditorView::deleteHandle (VDragPoint* point)
{
    if (point->knob != nullptr)
    {
        removeChildComponent (point->knob);
        delete point->knob;
        point->knob = nullptr;
    }
    removeChildComponent (point);
    delete point;
}

void VCurveEditorView::reloadCurve()
{
    const auto ratios = listener != nullptr ? listener->getCurveRatios (this) : std::vector<float>();
    const auto points = listener != nullptr ? listener->getCurvePoints (this) : std::vector<juce::Point<float>>();

    const juce::ScopedLock sl (lock);
    for (auto* point : dragPoints)
        deleteHandle (point);
    dragPoints.clear();

    for (const auto& p : points)
    {
        const auto pixel = toPixels (p);
        auto* handle = new VDragPoint (pixel.x, pixel.y, this);
        addAndMakeVisible (handle);
        dragPoints.push_back (handle);
    }

    // Knobs are made after all handles exist, because centreKnob reads both ends of a segment. A
    // missing ratio counts as 1, and the last handle gets a hidden knob.
    for (size_t k = 0; k < dragPoints.size(); ++k)
    {
        if (k + 1 == dragPoints.size())
        {
            dragPoints[k]->knob = makeKnob ({}, 1.0, false);
            continue;
        }
        const double ratio = k < ratios.size() ? (double) ratios[k] : 1.0;
        dragPoints[k]->knob = makeKnob ({}, ratio, true);
        centreKnob ((int) k);
    }

    resized();
    repaint();
}

void VCurveEditorView::sendCurveChanged()
{
    // Points and ratios are copied under the lock, and the listener is called outside it. There is
    // one ratio per handle, and the last ratio comes from the hidden knob.
    std::vector<juce::Point<float>> points;
    std::vector<float> ratios;
    {
        const juce::ScopedLock sl (lock);
        for (auto* handle : dragPoints)
        {
            points.push_back (toModel (handle->centre));
            ratios.push_back (handle->knob != nullptr ? (float) handle->knob->getValue() : 1.0f);
        }
    }
    if (listener != nullptr)
        listener->curveChanged (this, points, ratios);
}

void VCurveEditorView::resized()
{
    const juce::ScopedLock sl (lock);
    for (size_t i = 0; i < dragPoints.size(); ++i)
    {
        auto* handle = dragPoints[i];
        handle->setBounds (handle->centre.x - 5, handle->centre.y - 5, VDragPoint::size, VDragPoint::size);
        if (handle->knob != nullptr && i + 1 < dragPoints.size())
            handle->knob->setBounds (handle->knob->centre.x - 3, handle->knob->centre.y - 3, 7, 7);
    }
}

void VCurveEditorView::paint (juce::Graphics& g)
{
    const juce::ScopedLock sl (lock);
    const int w = getWidth(), h = getHeight();

    if (listener == nullptr || listener->shouldShowGrid (this))
    {
        g.fillAll (getPanelColour());
        g.setColour (getTextColour().withAlpha (0.1f));
        g.drawLine (0.0f, (float) (h / 2), (float) w, (float) (h / 2));
        for (int x : { w / 4, w / 2, (w / 4) * 3 })
            g.drawLine ((float) x, 0.0f, (float) x, (float) h);
    }

    if (dragPoints.empty())
        return;

    juce::Path path;
    path.startNewSubPath (dragPoints.front()->centre.toFloat());
    for (size_t i = 0; i + 1 < dragPoints.size(); ++i)
    {
        const int x0 = dragPoints[i]->centre.x, x1 = dragPoints[i + 1]->centre.x;
        // The curve is traced one pixel column at a time. Between handles at x 10 and 20, column
        // 15 uses t = 0.5. Handles at the same x give a single column at t = 0.
        for (int px = x0; px <= x1; ++px)
        {
            const float t = x1 != x0 ? (float) (px - x0) / (float) (x1 - x0) : 0.0f;
            path.lineTo ((float) px, getSegmentY ((int) i, t));
        }
    }
    g.setColour (getAccentColour());
    g.strokePath (path, juce::PathStrokeType (2.0f));

    g.setColour (VCurvePoint::getKnobColour());
    // Knobs hidden by hideCurveKnobs are drawn here as plain dots, so the segment shapes stay
    // marked.
    for (size_t i = 0; i + 1 < dragPoints.size(); ++i)
        if (auto* knob = dragPoints[i]->knob; knob != nullptr && ! knob->shown)
        {
            const float cx = (float) (dragPoints[i]->centre.x + dragPoints[i + 1]->centre.x) / 2.0f;
            g.fillEllipse (juce::Rectangle<float> (7.0f, 7.0f).withCentre ({ cx, getSegmentY ((int) i, 0.5f) }));
        }
}

void VCurveEditorView::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    const juce::ScopedLock sl (lock);
    // Presses on handles arrive here too, since the view listens to them.
    if (e.eventComponent != this)
        return;
    if (e.mods.isCtrlDown() || e.mods.isRightButtonDown())
        return;

    // While a menu marked through setPopupMenuOpen is open, a background click only dismisses it.
    if (popupMenuOpen)
    {
        juce::PopupMenu::dismissAllActiveMenus();
        popupMenuOpen = false;
        return;
    }
    if ((int) dragPoints.size() >= maxPoints)
        return;

    auto* handle = new VDragPoint (juce::jmax (1, e.x), e.y, this);
    addAndMakeVisible (handle);
    dragPoints.push_back (handle);
    // The stable sort puts the new handle after any handle already at the same x.
    std::stable_sort (dragPoints.begin(), dragPoints.end(),
                      [] (const VDragPoint* a, const VDragPoint* b) { return a->centre.x < b->centre.x; });
    const int f = indexOfDragPoint (handle);
    const int last = (int) dragPoints.size() - 1;

    // An inner handle starts a new segment with a straight knob of ratio 1. The segment on its
    // left keeps its ratio and is only re-centred.
    if (f < last)
    {
        handle->knob = makeKnob (straightMidPoint (f), 1.0, true);
        if (f > 0)
            centreKnob (f - 1);
    }
    else
    {
        // A new last handle makes the previous last handle a segment start, so its hidden knob is
        // replaced by a visible one.
        if (f > 0)
        {
            auto* before = dragPoints[(size_t) f - 1];
            if (before->knob != nullptr)
            {
                removeChildComponent (before->knob);
                delete before->knob;
            }
            before->knob = makeKnob (straightMidPoint (f - 1), 1.0, true);
        }
        handle->knob = makeKnob ({}, 1.0, false);
    }

    if (loop && dragPoints.size() > 1)
        dragPoints.back()->centre.y = dragPoints.front()->centre.y;

    resized();
    repaint();
    sendCurveChanged();
}

void VCurveEditorView::mouseDoubleClick (const juce::MouseEvent& e)
{
    auto* handle = dynamic_cast<VDragPoint*> (e.eventComponent);
    // removeDragPoint further checks minPoints and refuses to remove either end.
    if (handle != nullptr && indexOfDragPoint (handle) >= 0 && getNumDragPoints() > 2)
        removeDragPoint (handle);
}

void VCurveEditorView::removeDragPoint (VDragPoint* point)
{
    const juce::ScopedLock sl (lock);
    const int index = indexOfDragPoint (point);
    const int count = (int) dragPoints.size();
    // An unknown handle gives index -1 and also returns here.
    if (count <= minPoints || index <= 0 || index >= count - 1)
        return;

    // With handles A, B and C, removing B leaves A's knob spanning A to C with its old ratio, so
    // that knob is re-centred.
    dragPoints.erase (dragPoints.begin() + index);
    deleteHandle (point);
    centreKnob (index - 1);
    resized();
    repaint();
    sendCurveChanged();
}

void VCurveEditorView::dragPointMoved (VDragPoint* point, int x, int y)
{
    const juce::ScopedLock sl (lock);
    const int c = indexOfDragPoint (point);
    if (c < 0)
        return;
    const int n = (int) dragPoints.size();
    const int w = getWidth(), h = getHeight();

    // Each handle keeps one pixel away from its neighbours, which preserves x order. For example,
    // with neighbours at 40 and 60, a drag to 70 stops at 59. The ends stay within 2 and w - 2
    // unless they are pinned.
    const int lowest = c > 0 ? dragPoints[(size_t) c - 1]->centre.x + 1 : 2;
    const int highest = c < n - 1 ? dragPoints[(size_t) c + 1]->centre.x - 1 : w - 2;
    x = x < lowest ? lowest : juce::jmin (x, highest);
    y = juce::jlimit (0, h - 1, y);

    // With a single handle, both end branches apply. Pinning overrides the margins with 0 or w. In
    // a loop, the other end takes the new y.
    if (c == 0)
    {
        if (lockFirstY)
            y = point->centre.y;
        if (pinFirstX)
            x = 0;
        if (loop)
            dragPoints.back()->centre.y = y;
    }
    if (c == n - 1)
    {
        if (pinLastX)
            x = w;
        if (lockLastY)
            y = point->centre.y;
        if (loop)
            dragPoints.front()->centre.y = y;
    }

    point->centre = { x, y };
    if (c < n - 1)
        centreKnob (c);
    if (c > 0)
        centreKnob (c - 1);
    // In a loop, the far-end segment is re-centred too, since its end moved. centreKnob ignores
    // indices that are out of range.
    if (loop && c == 0)
        centreKnob (n - 2);
    if (loop && c == n - 1)
        centreKnob (0);

    resized();
    repaint();
    sendCurveChanged();
}

void VCurveEditorView::hideCurveKnobs()
{
    const juce::ScopedLock sl (lock);
    for (size_t i = 0; i + 1 < dragPoints.size(); ++i)
        if (auto* knob = dragPoints[i]->knob)
        {
            knob->shown = false;
            knob->repaint();
        }
    repaint();
}

void VCurveEditorView::showCurveKnobs()
{
    const juce::ScopedLock sl (lock);
    for (size_t i = 0; i + 1 < dragPoints.size(); ++i)
        if (auto* knob = dragPoints[i]->knob)
            knob->shown = true;
    resized();
    repaint();
}

int VCurveEditorView::indexOfDragPoint (VDragPoint* point)
{
    // juce::CriticalSection is re-entrant, so methods that already hold the lock may call this.
    const juce::ScopedLock sl (lock);
    const auto found = std::find (dragPoints.begin(), dragPoints.end(), point);
    return found == dragPoints.end() ? -1 : (int) (found - dragPoints.begin());
}

int VCurveEditorView::getNumDragPoints()
{
    const juce::ScopedLock sl (lock);
    return (int) dragPoints.size();
}

void VCurveEditorView::setPopupMenuOpen()
{
    if (popupMenuOpen)
        juce::PopupMenu::dismissAllActiveMenus();
    popupMenuOpen = true;
}

// A new ratio reshapes the curve at once, but the knob is re-centred only when its drag ends.
void VCurveEditorView::sliderValueChanged (juce::Slider*)
{
    sendCurveChanged();
    repaint();
}

void VCurveEditorView::sliderDragEnded (juce::Slider* slider)
{
    const juce::ScopedLock sl (lock);
    // The knob is matched to its segment by pointer and moved onto the reshaped curve.
    for (size_t i = 0; i + 1 < dragPoints.size(); ++i)
        if (dragPoints[i]->knob == slider)
            centreKnob ((int) i);
    sendCurveChanged();
    resized();
    repaint();
}
