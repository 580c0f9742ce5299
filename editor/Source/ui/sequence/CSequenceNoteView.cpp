/*
 * Draws one note box on a sequence timeline and handles the mouse for it. The event is read
 * through a weak reference, so a note whose event is gone still draws its background and label
 * strip but no text. A mouse-down starts this note's dragger, tells the delegate so the other
 * selected notes start theirs, and then updates the shared selection. A popup-menu click offers
 * cut, copy and delete, and hands each to the delegate.
 */
#include "CSequenceNoteView.h"

#include "CEngine.h"
#include "CExecuter.h"
#include "CLookAndFeel.h"
#include "CSequenceEvent.h"
#include "ThemeColours.h"

namespace
{
// The strip along the bottom carries the executer number; the mode text and the fader line use the
// height above it.
constexpr int labelHeight = 20;
}

CSequenceNoteView::CSequenceNoteView (CSequenceEvent* noteEvent, juce::ComponentBoundsConstrainer* noteConstrainer,
                                      juce::SelectedItemSet<CSequenceNoteView*>* noteSelection)
    : event (noteEvent), constrainer (noteConstrainer), selection (noteSelection)
{
    setBroughtToFrontOnMouseClick (true);
}

CSequenceNoteView::~CSequenceNoteView()
{
    // The selection set holds raw pointers, so a note deleted while selected must leave it or the
    // set would keep a dangling entry.
    if (selection != nullptr)
        selection->deselect (this);
}

void CSequenceNoteView::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const bool selected = selection != nullptr && selection->isSelected (this);

    g.fillAll (juce::Colours::black.withAlpha (0.5f));
    const juce::Rectangle<int> strip (0, h - labelHeight, w, labelHeight);
    g.setColour (selected ? getHighlightColour() : juce::Colours::black);
    g.fillRect (strip);

    auto* shown = getEvent();
    if (shown == nullptr)
        return;

    const juce::Rectangle<int> textArea (5, 0, w - 10, h - labelHeight);
    g.setFont (CLookAndFeel::getAppFont (15, false));
    g.setColour (getSecondaryTextColour());
    // Button mode comes before fader mode: an event with both set shows only the button mode's
    // name, and zero in both shows no mode text.
    if (shown->buttonMode != 0)
    {
        g.drawText (CExecuter::getButtonModeName (shown->buttonMode), textArea, juce::Justification::centredLeft, true);
    }
    else if (shown->faderMode != 0)
    {
        g.drawText (CExecuter::getFaderModeName (shown->faderMode), textArea, juce::Justification::centredLeft, true);

        const double duration = shown->getDuration();
        if (! shown->timedValues.isEmpty())
        {
            // The line starts at the first value: a move begins where the fader was, not at full.
            juce::Path line;
            const float span = (float) (w - 10), height = (float) (h - labelHeight);
            for (int i = 0; i < shown->timedValues.size(); ++i)
            {
                const auto& timed = shown->timedValues.getReference (i);
                // x is the value's share of the event's duration across the width; offset 1 s of a
                // 4 s event over a 200-pixel span gives x 50. A zero duration puts every point at
                // the left edge.
                const float x = duration > 0.0 ? (float) (timed.offset / duration) * span : 0.0f;
                // A value of 1 is at the top: 0.25 in a 60-pixel area lands at y 45.
                const float y = (1.0f - timed.value) * height;
                if (i == 0)
                    line.startNewSubPath (x, y);
                else
                    line.lineTo (x, y);
            }
            g.setColour (juce::Colours::white);
            g.strokePath (line, juce::PathStrokeType (1.0f));
        }
    }

    // Nothing is written in the strip when the engine has no executer with the event's ID.
    if (auto executer = CEngine::getInstance()->getExecuter (shown->executerID))
        CLookAndFeel::drawText (g, " " + executer->getNumberString(), selected ? juce::Colours::black : getTextColour(),
                                13.0f, strip.toFloat(), juce::Justification::centredLeft);
}

void CSequenceNoteView::startDragging (const juce::MouseEvent& e)
{
    dragger.startDraggingComponent (this, e);
}

void CSequenceNoteView::dragWith (const juce::MouseEvent& e)
{
    dragger.dragComponent (this, e, constrainer);
}

void CSequenceNoteView::mouseDown (const juce::MouseEvent& e)
{
    startDragging (e);
    if (delegate != nullptr)
        delegate->noteDragStarted (this, e);
    if (selection != nullptr)
        selection->addToSelectionOnMouseDown (this, e.mods);
}

void CSequenceNoteView::mouseDrag (const juce::MouseEvent& e)
{
    // The others first: the event's position is relative to where this note was when it was made.
    if (delegate != nullptr)
        delegate->noteDragged (this, e);
    dragWith (e);
}

void CSequenceNoteView::mouseUp (const juce::MouseEvent& e)
{
    // Only an undragged popup-menu click with a delegate opens the menu.
    if (e.mouseWasDraggedSinceMouseDown() || ! e.mods.isPopupMenu() || delegate == nullptr)
        return;

    juce::PopupMenu menu;
    menu.addItem (1, juce::translate ("Cut"));
    menu.addItem (2, juce::translate ("Copy"));
    menu.addItem (3, juce::translate ("Delete"));

    // The delegate may delete this note while acting; nothing of it is used after the call.
    auto* owner = delegate;
    switch (menu.show())
    {
        case 1: owner->cutSelectedNotes (this); break;
        case 2: owner->copySelectedNotes (this); break;
        case 3: owner->deleteSelectedNotes (this); break;
        default: break;
    }
}
