/*
 * A round handle of fixed size. It records where it was pressed, in its parent's pixels, and on
 * each drag works out a proposed position that it passes to the listener. The listener also gets
 * the handle's mouse events, because it is added as a mouse listener, and it must stay alive until
 * the destructor removes it.
 */
#include "VDragPoint.h"

VDragPoint::VDragPoint (int x, int y, VDragPointListener* listenerToUse) : centre (x, y), listener (listenerToUse)
{
    setSize (size, size);
    if (listener != nullptr)
        addMouseListener (listener, false);
}

VDragPoint::~VDragPoint()
{
    if (listener != nullptr)
        removeMouseListener (listener);
}

juce::Point<int> VDragPoint::pointerInEditor (const juce::MouseEvent& e) const
{
    // Positions are taken in the parent editor's pixels so that they match centre; without a
    // parent the handle's own coordinates are used.
    if (auto* editor = getParentComponent())
        return e.getEventRelativeTo (editor).getPosition();
    return e.getPosition();
}

void VDragPoint::mouseEnter (const juce::MouseEvent&) { setMouseCursor (juce::MouseCursor::PointingHandCursor); }
void VDragPoint::mouseExit (const juce::MouseEvent&) { setMouseCursor (juce::MouseCursor::NormalCursor); }

void VDragPoint::mouseDown (const juce::MouseEvent& e)
{
    const auto p = pointerInEditor (e);
    pressX = p.x;
    pressY = p.y;
    repaint();
}

void VDragPoint::mouseDrag (const juce::MouseEvent& e)
{
    auto* editor = getParentComponent();
    if (! e.mouseWasDraggedSinceMouseDown() || editor == nullptr || listener == nullptr)
        return;

    // The press position is scaled into the travel left for the handle's own width, so that a handle
    // grabbed at either edge can still reach that edge.
    const auto p = pointerInEditor (e);
    const float w = (float) editor->getWidth(), h = (float) editor->getHeight();
    // With an editor 200 wide, a press at 100 and the pointer at 120: 100·189/200 = 94.5, 120 −
    // 94.5 truncates to 25, so x = 100 + 25 − 5 = 120.
    const int x = pressX + (int) ((float) p.x - (float) pressX * (w - (float) size) / w) - 5;
    const int y = pressY + (int) ((float) p.y - (float) pressY * (h - (float) size) / h) - 5;
    listener->dragPointMoved (this, x, y);
    listener->hideCurveKnobs();
}

void VDragPoint::mouseUp (const juce::MouseEvent& e)
{
    const auto p = pointerInEditor (e);
    pressX = p.x;
    pressY = p.y;
    if (listener != nullptr)
        listener->hideCurveKnobs();
    repaint();
}

void VDragPoint::paint (juce::Graphics& g)
{
    const auto disc = juce::Rectangle<float> (1.0f, 1.0f, (float) getWidth() - 2.0f, (float) getWidth() - 2.0f);
    g.setColour (juce::Colours::white);
    g.fillEllipse (disc);
    g.setColour (juce::Colour (70, 70, 70));
    g.drawEllipse (disc, 1.0f);
}
