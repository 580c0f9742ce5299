#pragma once

#include "CSequence.h"
#include "CSequenceNoteView.h"

#include <juce_audio_utils/juce_audio_utils.h>

// The timeline of one sequence: a ruler of times, the sound track's waveform, the playhead and one note
// per event. The ruler seeks, the wheel zooms around the pointer, a rubber band selects notes and a
// popup-menu click on the empty area pastes the copied notes. Every edit goes straight into the sequence.
class CSequenceTrack : public juce::Component,
                       public juce::ComponentListener,
                       public CSequenceNoteViewDelegate,
                       public juce::LassoSource<CSequenceNoteView*>,
                       public juce::ChangeListener,
                       private juce::Timer
{
public:
    static constexpr int rulerHeight = 30;
    static constexpr int noteHeight = 50;
    // A note shorter than this (a fader event of one value has no length) stays visible and clickable.
    static constexpr int minimumNoteWidth = 4;

    CSequenceTrack();
    ~CSequenceTrack() override;

    void setSequence (juce::WeakReference<CSequence> newSequence);
    CSequence* getSequence() const { return sequence.get(); }
    // The thumbnail owns the source afterwards; null shows no waveform.
    void setAudioSource (juce::InputSource* source);
    // Reads zoom, playhead and notes from the sequence again.
    void update();

    void setZoom (float pixelsPerSecond);
    float getZoom() const { return zoom; }
    void updatePlayhead();
    void rebuildNotes();

    float xToTime (int x) const;
    int timeToX (float seconds) const;
    static juce::String timeToString (float seconds);

    void pasteNotes (float seconds);

    const juce::Array<CSequenceNoteView*>& getNotes() const { return notes; }
    const juce::AudioThumbnail& getThumbnail() const { return thumbnail; }
    juce::Rectangle<float> getPlayheadBounds() const { return playhead.getBounds().toFloat(); }

    // CSequenceNoteViewDelegate
    void deleteSelectedNotes (CSequenceNoteView* note) override;
    void copySelectedNotes (CSequenceNoteView* note) override;
    void cutSelectedNotes (CSequenceNoteView* note) override;
    void noteDragStarted (CSequenceNoteView* note, const juce::MouseEvent& e) override;
    void noteDragged (CSequenceNoteView* note, const juce::MouseEvent& e) override;

    // juce::LassoSource
    void findLassoItemsInArea (juce::Array<CSequenceNoteView*>& itemsFound, const juce::Rectangle<int>& area) override;
    juce::SelectedItemSet<CSequenceNoteView*>& getLassoSelection() override { return selection; }

    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void mouseDoubleClick (const juce::MouseEvent&) override {}

private:
    void timerCallback() override;
    void deleteNotes();
    void fitToLength();
    void placeNote (CSequenceNoteView& note);
    // Draws the visible part of the waveform; the area it covered, empty when there is none.
    juce::Rectangle<int> paintWaveform (juce::Graphics& g);

    juce::WeakReference<CSequence> sequence;
    juce::DrawableRectangle playhead;
    juce::ComponentBoundsConstrainer constrainer;
    juce::SelectedItemSet<CSequenceNoteView*> selection;
    juce::Array<CSequenceNoteView*> notes;
    juce::LassoComponent<CSequenceNoteView*> lasso;
    juce::OwnedArray<CSequenceEvent> clipboard;
    float zoom = 50.0f;
    bool nothingSelectedAtMouseDown = true;
    juce::AudioThumbnail thumbnail;

    // The visible waveform, drawn again only when the view, the zoom or the audio read so far change:
    // drawing it costs milliseconds, and the playhead repaints a strip of it every 30 ms.
    struct WaveformKey
    {
        int viewX = 0, viewWidth = 0, height = 0;
        float zoom = 0.0f;
        juce::int64 samplesRead = -1;
        int source = 0;
        bool operator== (const WaveformKey& other) const
        {
            return viewX == other.viewX && viewWidth == other.viewWidth && height == other.height
                   && zoom == other.zoom && samplesRead == other.samplesRead && source == other.source;
        }
    };
    juce::Image waveform;
    WaveformKey waveformKey;
    int sourceNumber = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CSequenceTrack)
};
