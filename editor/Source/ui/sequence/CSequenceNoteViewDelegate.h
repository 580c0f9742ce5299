#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CSequenceNoteView;

// What a note asks of the timeline that owns it: the operations act on every selected note.
class CSequenceNoteViewDelegate
{
public:
    virtual ~CSequenceNoteViewDelegate() = default;

    virtual void deleteSelectedNotes (CSequenceNoteView* note) { juce::ignoreUnused (note); }
    virtual void copySelectedNotes (CSequenceNoteView* note) { juce::ignoreUnused (note); }
    virtual void cutSelectedNotes (CSequenceNoteView* note) { juce::ignoreUnused (note); }
    virtual void noteDragStarted (CSequenceNoteView* note, const juce::MouseEvent& e) { juce::ignoreUnused (note, e); }
    virtual void noteDragged (CSequenceNoteView* note, const juce::MouseEvent& e) { juce::ignoreUnused (note, e); }
};
