/*
 * Builds and runs the timeline of one sequence, which is held by weak reference so it can vanish
 * under the editor. setSequence loads the sound track into the thumbnail and calls update, which
 * applies the stored zoom, sizes the component to the timeline length, places the playhead and
 * makes one note per event. Moving a note writes its lane and time back into the sequence and
 * marks the engine changed. The timer moves the playhead during playback and drops the notes if
 * the sequence disappears, and painting caches the visible waveform as an image.
 */
#include "CSequenceTrack.h"

#include "CAudioEngine.h"
#include "CEngine.h"
#include "ThemeColours.h"

namespace
{
constexpr int refreshPeriodMs = 30;
constexpr int tickSpacing = 50;
constexpr float minimumZoom = 1.0f, maximumZoom = 100.0f;
} // namespace

CSequenceTrack::CSequenceTrack()
    : thumbnail (512, CAudioEngine::getInstance()->getFormatManager(), CAudioEngine::getInstance()->getThumbnailCache())
{
    setOpaque (true);
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (true);

    constrainer.setMinimumSize (2, 30);
    // Onscreen amounts this large make a dragged note stay wholly inside the track.
    constrainer.setMinimumOnscreenAmounts (0xffffff, 0xffffff, 0xffffff, 0xffffff);

    playhead.setFill (juce::FillType (getHighlightColour()));
    playhead.setInterceptsMouseClicks (false, false);
    playhead.setAlwaysOnTop (true);
    addAndMakeVisible (playhead);

    lasso.setAlwaysOnTop (true);
    addChildComponent (lasso);

    // The thumbnail reports progress as audio is read, and selection changes alter the note
    // highlight; both end in a repaint.
    thumbnail.addChangeListener (this);
    selection.addChangeListener (this);
    startTimer (refreshPeriodMs);
}

CSequenceTrack::~CSequenceTrack()
{
    stopTimer();
    thumbnail.removeChangeListener (this);
    selection.removeChangeListener (this);
    removeChildComponent (&lasso);
    // Notes are raw pointers owned here; they are deleted while the member selection still exists,
    // since each note's destructor deselects itself from it.
    deleteNotes();
}

void CSequenceTrack::setSequence (juce::WeakReference<CSequence> newSequence)
{
    sequence = newSequence;
    // Only a track the sequence could read is drawn: a file it refused would show a waveform it never plays.
    if (sequence != nullptr && sequence->hasSoundTrack())
        setAudioSource (new juce::FileInputSource (sequence->getAudioFile()));
    else
        setAudioSource (nullptr);
}

void CSequenceTrack::setAudioSource (juce::InputSource* source)
{
    thumbnail.setSource (source);
    // Bumping sourceNumber makes the cached waveform stale even when the new source matches the
    // old one's length and read progress.
    ++sourceNumber;
    update();
}

void CSequenceTrack::update()
{
    if (sequence != nullptr)
    {
        // setZoom refuses a stored value outside 1..100 px/s and keeps the current zoom.
        setZoom (sequence->getZoomFactor());
        fitToLength();
        updatePlayhead();
    }
    rebuildNotes();
}

void CSequenceTrack::setZoom (float pixelsPerSecond)
{
    // The negated range test also refuses NaN, since every comparison with NaN is false.
    if (! (pixelsPerSecond >= minimumZoom && pixelsPerSecond <= maximumZoom) || sequence == nullptr)
        return;

    zoom = pixelsPerSecond;
    // Only a real change is written back and marks the engine changed, so update() reading the
    // stored zoom does not flag an edit.
    if (sequence->getZoomFactor() != zoom)
    {
        sequence->setZoomFactor (zoom);
        CEngine::getInstance()->setChanged (true);
    }
    fitToLength();
}

void CSequenceTrack::fitToLength()
{
    // Also for a saved zoom that was refused: the width follows the sound track at the zoom in use, or
    // the events when there is no track to follow.
    if (sequence != nullptr)
        setSize ((int) (sequence->getTimelineLength() * zoom), getHeight());
}

void CSequenceTrack::updatePlayhead()
{
    if (sequence == nullptr)
        return;
    const auto x = (float) timeToX ((float) sequence->getCurrentTime());
    playhead.setRectangle (juce::Parallelogram<float> ({ x - 0.75f, 0.0f, 1.5f, (float) getHeight() }));
}

float CSequenceTrack::xToTime (int x) const
{
    return (float) x / zoom;
}

int CSequenceTrack::timeToX (float seconds) const
{
    return (int) (seconds * zoom);
}

juce::String CSequenceTrack::timeToString (float seconds)
{
    // Rounded as a whole before splitting, so that 59.6 s reads 1:00.
    const int total = juce::jmax (0, (int) std::floor (seconds + 0.5f));
    // 125.4 s rounds to 125 and reads 2:05.
    return juce::String (total / 60) + ":" + juce::String (total % 60).paddedLeft ('0', 2);
}

// ---------------------------------------------------------------------------------------------------------
// Notes

void CSequenceTrack::deleteNotes()
{
    for (auto* note : notes)
    {
        note->removeComponentListener (this);
        removeChildComponent (note);
    }
    // The list is emptied before any delete, so notes never holds a freed pointer while the
    // destructors run.
    auto doomed = notes;
    notes.clear();
    for (auto* note : doomed)
        delete note;
}

void CSequenceTrack::rebuildNotes()
{
    deleteNotes();

    if (sequence != nullptr)
    {
        auto events = sequence->getEvents();
        events.addArray (sequence->getRecordedEvents());
        for (auto& event : events)
        {
            if (event == nullptr)
                continue;
            auto* note = new CSequenceNoteView (event.get(), &constrainer, &selection);
            note->delegate = this;
            addAndMakeVisible (note);
            note->addComponentListener (this);
            notes.add (note);
        }
    }

    resized();
    repaint();
}

void CSequenceTrack::placeNote (CSequenceNoteView& note)
{
    auto* event = note.getEvent();
    if (event == nullptr)
        return;

    // The listener is off while setBounds runs, so placing a note is not taken as the operator
    // moving it and written back.
    note.removeComponentListener (this);
    // At 50 px/s a 2 s event is 100 pixels wide; a 0.05 s one would be 2 pixels and is widened to
    // 4.
    const int width = juce::jmax (minimumNoteWidth, timeToX ((float) event->getDuration()));
    // lane is a share of the height less 80 (ruler plus note height), offset by the ruler: lane
    // 0.5 on a 280-pixel track gives y 130.
    note.setBounds (timeToX ((float) event->time), (int) (event->lane * (float) (getHeight() - 80) + 30.0f), width,
                    noteHeight);
    note.addComponentListener (this);
}

void CSequenceTrack::resized()
{
    for (auto* note : notes)
        placeNote (*note);
    updatePlayhead();
}

void CSequenceTrack::componentMovedOrResized (juce::Component& component, bool wasMoved, bool)
{
    auto* note = dynamic_cast<CSequenceNoteView*> (&component);
    if (! wasMoved || note == nullptr || ! notes.contains (note) || sequence == nullptr)
        return;

    auto* event = note->getEvent();
    if (event == nullptr)
        return;

    // A track too low for lanes leaves the lane alone rather than dividing by nothing.
    const int laneSpan = (getHeight() - rulerHeight) - note->getHeight();
    if (laneSpan > 0)
        event->lane = (float) (note->getY() - rulerHeight) / (float) laneSpan;
    sequence->moveEvent (event, (double) xToTime (note->getX()));
    CEngine::getInstance()->setChanged (true);
}

// ---------------------------------------------------------------------------------------------------------
// Selection operations

void CSequenceTrack::copySelectedNotes (CSequenceNoteView*)
{
    // The copies are separate events owned by the clipboard, so they outlive the originals being
    // deleted.
    clipboard.clear();
    for (auto* note : selection)
        if (auto* event = note->getEvent())
            clipboard.add (new CSequenceEvent (*event));
}

void CSequenceTrack::deleteSelectedNotes (CSequenceNoteView*)
{
    if (sequence == nullptr)
        return;

    // A copy of the selected items, so the loop does not walk the set itself while events are
    // removed.
    const auto doomed = selection.getItemArray();
    for (auto* note : doomed)
        if (auto* event = note->getEvent())
            sequence->removeEvent (event);

    // No note may outlive its event, not even until the sequence's broadcast arrives.
    rebuildNotes();
}

void CSequenceTrack::cutSelectedNotes (CSequenceNoteView* note)
{
    // The copy must run first, while the selected notes still have their events.
    copySelectedNotes (note);
    deleteSelectedNotes (note);
}

void CSequenceTrack::noteDragStarted (CSequenceNoteView* note, const juce::MouseEvent& e)
{
    // Each other selected note starts its own dragger from the same mouse event, so all move by
    // the same offset.
    for (auto* other : selection)
        if (other != note)
            other->startDragging (e);
}

void CSequenceTrack::noteDragged (CSequenceNoteView* note, const juce::MouseEvent& e)
{
    for (auto* other : selection)
        if (other != note)
            other->dragWith (e);
}

void CSequenceTrack::pasteNotes (float seconds)
{
    if (sequence == nullptr || clipboard.isEmpty())
        return;

    for (auto* copied : clipboard)
    {
        auto* event = new CSequenceEvent (*copied);
        // Every pasted event gets the clicked time; their original spacing is not kept.
        event->time = seconds;
        sequence->addEvent (event);
    }
    rebuildNotes();
}

void CSequenceTrack::findLassoItemsInArea (juce::Array<CSequenceNoteView*>& itemsFound, const juce::Rectangle<int>& area)
{
    for (auto* note : notes)
        if (note->getBounds().intersects (area))
            itemsFound.add (note);
}

// ---------------------------------------------------------------------------------------------------------
// Callbacks

void CSequenceTrack::changeListenerCallback (juce::ChangeBroadcaster*)
{
    repaint();
    updatePlayhead();
}

void CSequenceTrack::timerCallback()
{
    // The sequence went away before the editor heard of it: its events went with it.
    if (sequence == nullptr && ! notes.isEmpty())
        rebuildNotes();

    if (sequence != nullptr && sequence->isPlaying())
        updatePlayhead();
}

void CSequenceTrack::paint (juce::Graphics& g)
{
    const int w = getWidth();

    // The waveform image is opaque: the panel's colour is filled only around it.
    {
        juce::Graphics::ScopedSaveState state (g);
        if (auto area = paintWaveform (g); ! area.isEmpty())
            g.excludeClipRegion (area);
        g.fillAll (getPanelColour());
    }
    g.setColour (getBackgroundColour());
    g.fillRect (0, 0, w, rulerHeight);

    // Only the ticks inside the area being painted: a long track is thousands of ticks wide.
    const auto clip = g.getClipBounds();
    // With a clip from 420 to 640, first is (420 - 50) / 50 = 7 and last is 640 / 50 + 1 = 13,
    // capped by the track width; the extra tick each side covers labels that reach into the clip.
    const int first = juce::jmax (0, (clip.getX() - tickSpacing) / tickSpacing);
    const int last = juce::jmin (w / tickSpacing - 1, clip.getRight() / tickSpacing + 1);
    g.setColour (juce::Colour (0xffd3d3d3));
    g.setFont (juce::Font (13.0f));
    for (int i = first; i <= last; ++i)
    {
        const int x = tickSpacing * i;
        g.drawVerticalLine (x, 0.0f, 10.0f);
        // Each label is 50 pixels centred on its tick; at 50 px/s the ticks fall on whole seconds.
        g.drawFittedText (timeToString (xToTime (x)), x - 25, 15, 50, 15, juce::Justification::centred, 1);
    }
}

juce::Rectangle<int> CSequenceTrack::paintWaveform (juce::Graphics& g)
{
    const int h = getHeight();
    auto* viewport = findParentComponentOfClass<juce::Viewport>();
    if (sequence == nullptr || viewport == nullptr || thumbnail.getTotalLength() <= 0.0 || h <= rulerHeight)
        return {};

    // Only the part of the track that the viewport shows.
    const int viewX = viewport->getViewPositionX(), viewWidth = viewport->getViewWidth();
    if (viewWidth <= 0)
        return {};

    // samplesRead grows as the thumbnail reads the file, so the image is redrawn while loading and
    // then stays.
    const WaveformKey key { viewX, viewWidth, h, zoom, thumbnail.getNumSamplesFinished(), sourceNumber };
    if (! (key == waveformKey) || ! waveform.isValid())
    {
        // Opaque on the panel's colour, so that painting it is a copy rather than a blend.
        waveform = juce::Image (juce::Image::RGB, viewWidth, h - rulerHeight, false);
        juce::Graphics wave (waveform);
        wave.fillAll (getPanelColour());
        wave.setColour (getAccentColour());
        // Only the seconds under the visible width are drawn, into an image as wide as the view.
        thumbnail.drawChannels (wave, { 0, 0, viewWidth, h - rulerHeight }, (double) xToTime (viewX),
                                (double) xToTime (viewX + viewWidth), 1.0f);
        waveformKey = key;
    }
    g.drawImageAt (waveform, viewX, rulerHeight);
    return { viewX, rulerHeight, viewWidth, h - rulerHeight };
}

// ---------------------------------------------------------------------------------------------------------
// Mouse

void CSequenceTrack::mouseDown (const juce::MouseEvent& e)
{
    nothingSelectedAtMouseDown = selection.getNumSelected() == 0;
    lasso.beginLasso (e, this);
}

void CSequenceTrack::mouseDrag (const juce::MouseEvent& e)
{
    lasso.dragLasso (e);
}

void CSequenceTrack::mouseUp (const juce::MouseEvent& e)
{
    lasso.endLasso();

    // A drag, or a click made while notes were selected, only acts on the lasso; seeking and
    // pasting need nothing selected at mouse-down.
    if (e.mouseWasDraggedSinceMouseDown() || ! nothingSelectedAtMouseDown)
        return;

    const auto down = e.getMouseDownPosition();
    const float t = xToTime (down.x);

    // A click in the ruler moves the current time to the clicked x and never opens the menu.
    if (down.y < rulerHeight)
    {
        if (sequence != nullptr)
        {
            sequence->setCurrentTime ((double) t);
            updatePlayhead();
        }
        return;
    }

    // Paste needs a popup-menu click made without the left button.
    if (! e.mods.isPopupMenu() || e.mods.isLeftButtonDown())
        return;

    juce::PopupMenu menu;
    menu.addItem (1, juce::translate ("Paste"));
    if (menu.show() == 1)
        pasteNotes (t);
}

void CSequenceTrack::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Horizontal-only scrolls get the default handling, which passes them up to the parent.
    if (std::abs (wheel.deltaY) <= 0.001f)
    {
        Component::mouseWheelMove (e, wheel);
        return;
    }

    auto* viewport = findParentComponentOfClass<juce::Viewport>();
    if (viewport == nullptr)
        return;

    const float t = xToTime (e.x);
    const int oldViewX = viewport->getViewPositionX();
    // One wheel unit changes the zoom by 2 px/s; a result outside 1..100 is refused and the zoom
    // stays.
    setZoom (getZoom() + wheel.deltaY * 2.0f);
    // Keeps the time under the pointer at the same screen spot: at 50 px/s, pointer x 300 is 6 s,
    // and with the view at 200, zooming to 60 puts that time at x 360, so the view becomes 260.
    viewport->setViewPosition (timeToX (t) + oldViewX - e.x, viewport->getViewPositionY());
}
