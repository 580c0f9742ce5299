#pragma once

#include "CSequenceNoteViewDelegate.h"

#include "CSequenceEvent.h"

// One event of a sequence on the timeline: a box whose left edge is the event's time and whose width is
// its duration, labelled with its mode and executer, with a fader move's values drawn as a line.
class CSequenceNoteView : public juce::Component
{
public:
    CSequenceNoteView (CSequenceEvent* event, juce::ComponentBoundsConstrainer* constrainer,
                       juce::SelectedItemSet<CSequenceNoteView*>* selection);
    ~CSequenceNoteView() override;

    // Null once the sequence has deleted the event; the timeline then rebuilds its notes.
    CSequenceEvent* getEvent() const { return event.get(); }

    // Used by the timeline to move the other selected notes along with this one.
    void startDragging (const juce::MouseEvent& e);
    void dragWith (const juce::MouseEvent& e);

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    CSequenceNoteViewDelegate* delegate = nullptr;

private:
    juce::WeakReference<CSequenceEvent> event;
    juce::ComponentBoundsConstrainer* constrainer;
    juce::SelectedItemSet<CSequenceNoteView*>* selection;
    juce::ComponentDragger dragger;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CSequenceNoteView)
};
