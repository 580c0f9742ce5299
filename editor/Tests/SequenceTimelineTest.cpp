// The sequence timeline, headless: notes placed from their events and written back when moved, the
// ruler, zoom around the pointer, the waveform of a real sound track, the rubber band and the clipboard.
#include "CSequenceTrack.h"
#include "SequenceRig.h"
#include "ThemeColours.h"
#include "ViewTestKit.h"

using juce::String;

namespace
{
// Fixture with one sequence carrying a 20 s sound track, so at the starting 50 px per second the
// track is 1000 px wide.
class SequenceTimeline : public SequenceRig
{
protected:
    void SetUp() override
    {
        SequenceRig::SetUp();
        sequence = &addSequence (1);
        giveSoundTrack (*sequence, 20.0);
        // Clears the changed flag after setup so isChanged reports only what a test does.
        engine->setChanged (false);
    }

    // Destroys the viewport before the track it shows, and both before the rig tears down the
    // engine and sequence they point to.
    void TearDown() override
    {
        viewport.reset();
        track.reset();
        SequenceRig::TearDown();
    }

    // Defaults to a Go of executer 1.1 in the middle lane; the returned pointer lets a test find
    // the event's note and read back what a drag writes.
    CSequenceEvent* addEvent (double time, float lane = 0.5f, int buttonMode = CExecuter::buttonGo)
    {
        auto* event = new CSequenceEvent();
        event->time = time;
        event->lane = lane;
        event->buttonMode = buttonMode;
        event->executerID = executer11;
        sequence->addEvent (event);
        return event;
    }

    // The track at the given height, showing the sequence; inside a viewport when asked.
    CSequenceTrack& showTrack (int height = 580, int viewWidth = 0)
    {
        // Each call replaces the track shown before.
        track = std::make_unique<CSequenceTrack>();
        track->setSize (1000, height);
        if (viewWidth > 0)
        {
            viewport = std::make_unique<juce::Viewport>();
            // No vertical scroll bar; a horizontal one, as the track grows with zoom.
            viewport->setScrollBarsShown (false, true);
            // false: the viewport does not delete the track, which the unique_ptr owns.
            viewport->setViewedComponent (track.get(), false);
            viewport->setBounds (0, 0, viewWidth, height);
        }
        // Comes last, so the notes are laid out for the size just set.
        track->setSequence (sequence);
        return *track;
    }

    // Linear search over the track's notes; nullptr when no note shows that event.
    CSequenceNoteView* noteOf (const CSequenceEvent* event)
    {
        for (auto* note : track->getNotes())
            if (note->getEvent() == event)
                return note;
        return nullptr;
    }

    // Times in the sequence's own order, so a test can check that edits keep it sorted.
    juce::Array<double> eventTimes() const
    {
        juce::Array<double> times;
        for (auto& event : sequence->getEvents())
            times.add (event->time);
        return times;
    }

    CSequence* sequence = nullptr;
    std::unique_ptr<CSequenceTrack> track;
    std::unique_ptr<juce::Viewport> viewport;
};
} // namespace

TEST_F (SequenceTimeline, NotesSitAtTheirTimeInTheirLaneAndAreAsLongAsTheirEvent)
{
    auto* go = addEvent (2.5, 0.5f);
    auto* top = addEvent (4.0, 0.0f);
    auto* bottom = addEvent (6.0, 1.0f);
    auto* fader = new CSequenceEvent();
    fader->time = 8.0;
    fader->faderMode = CExecuter::faderDimmer;
    fader->timedValues.add ({ 0.0, 0.3f }); // one value: no length at all
    sequence->addEvent (fader);

    auto& view = showTrack (580);
    EXPECT_EQ (1000, view.getWidth()) << "20 s at 50 px per second";
    ASSERT_EQ (4, view.getNotes().size());
    // Below the 30 px ruler, 50 px notes leave 580 - 30 - 50 = 500 px for lanes, so lane 0.5 sits
    // at 30 + 250 = 280; 2.5 s at 50 px per second is x 125, and a Go is one second, 50 px, wide.
    EXPECT_EQ (juce::Rectangle<int> (125, 280, 50, 50), noteOf (go)->getBounds());
    EXPECT_EQ (30, noteOf (top)->getY()) << "lane 0 just under the ruler";
    EXPECT_EQ (530, noteOf (bottom)->getY()) << "lane 1 touches the bottom";
    EXPECT_EQ (CSequenceTrack::minimumNoteWidth, noteOf (fader)->getWidth());

    // At 1 px per second the track is 20 px, and the Go's x of 2.5 px is cut to 2.
    view.setZoom (1.0f);
    EXPECT_EQ (20, view.getWidth());
    EXPECT_EQ (2, noteOf (go)->getX());
    EXPECT_EQ (CSequenceTrack::minimumNoteWidth, noteOf (go)->getWidth()) << "1 px at zoom 1 stays clickable";
}

TEST_F (SequenceTimeline, TimesReadAsMinutesAndTwoDigitSeconds)
{
    // Times round to the nearest second before splitting: 59.4 reads 0:59, 59.6 and 119.6 round up
    // to the next minute, and -0.4 reads 0:00.
    const std::pair<float, const char*> cases[] = {
        { 0.0f, "0:00" }, { 1.0f, "0:01" }, { 19.0f, "0:19" }, { 59.4f, "0:59" }, { 59.6f, "1:00" },
        { 65.0f, "1:05" }, { 100.0f, "1:40" }, { 125.0f, "2:05" }, { 119.6f, "2:00" }, { 600.0f, "10:00" },
        { -0.4f, "0:00" },
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ (String (text), CSequenceTrack::timeToString (seconds)) << seconds;
}

TEST_F (SequenceTimeline, ADraggedNoteWritesItsLaneAndTimeBackAndKeepsTheEventsInOrder)
{
    auto* first = addEvent (2.0, 0.5f);
    addEvent (4.0, 0.5f);
    addEvent (6.0, 0.5f);
    auto& view = showTrack (580);
    auto* note = noteOf (first);
    // 2 s at 50 px per second is x 100; lane 0.5 is y 280.
    ASSERT_EQ (juce::Rectangle<int> (100, 280, 50, 50), note->getBounds());

    struct Step { juce::Point<float> by; int top; float lane; };
    // Each drag starts where the last one left the note: 280 - 250 = 30, 30 + 500 = 530, 530 - 530
    // = 0 where the lane is (0 - 30)/500 = -0.06, and 900 down stops at 530, the height 580 less
    // the 50 px note.
    const Step steps[] = {
        { { 0.0f, -250.0f }, 30, 0.0f },        // up to the ruler's edge: lane 0
        { { 0.0f, 500.0f }, 530, 1.0f },        // down to the bottom: lane 1
        { { 0.0f, -530.0f }, 0, -30.0f / 500.0f }, // over the ruler, still inside the track
        { { 0.0f, 900.0f }, 530, 1.0f },        // the track holds the note inside it
    };
    for (const auto& step : steps)
    {
        // Cleared before each drag so every step must set it again.
        engine->setChanged (false);
        ViewTestKit::drag (*note, { 10.0f, 10.0f }, juce::Point<float> (10.0f, 10.0f) + step.by, 1);
        EXPECT_EQ (step.top, note->getY());
        EXPECT_FLOAT_EQ (step.lane, first->lane);
        EXPECT_TRUE (engine->isChanged());
    }

    // Across both other events: the event's time follows the note and the list stays sorted.
    ViewTestKit::drag (*note, { 10.0f, 10.0f }, { 260.0f, 10.0f }, 1);
    EXPECT_EQ (350, note->getX());
    EXPECT_DOUBLE_EQ (7.0, first->time);
    EXPECT_EQ ((juce::Array<double> { 4.0, 6.0, 7.0 }), eventTimes());
    EXPECT_EQ (first, sequence->getEvents().getLast().get());

    // A track too low for any lane keeps the lane rather than dividing by nothing.
    first->lane = 0.25f;
    // At 80 px the lanes have 80 - 30 - 50 = 0 px of room.
    view.setSize (view.getWidth(), 80);
    // 100 px left, from x 350 to 250, is 5 s.
    ViewTestKit::drag (*note, { 10.0f, 10.0f }, { -90.0f, 10.0f }, 1);
    EXPECT_FLOAT_EQ (0.25f, first->lane);
    EXPECT_DOUBLE_EQ (5.0, first->time);
    EXPECT_EQ ((juce::Array<double> { 4.0, 5.0, 6.0 }), eventTimes());
}

TEST_F (SequenceTimeline, SelectedNotesMoveTogether)
{
    auto* a = addEvent (2.0, 0.2f);
    auto* b = addEvent (5.0, 0.6f);
    auto* c = addEvent (8.0, 0.4f);
    showTrack (580);

    ViewTestKit::click (*noteOf (a), { 5.0f, 5.0f });
    // Shift adds b to the selection that holds a.
    ViewTestKit::click (*noteOf (b), { 5.0f, 5.0f },
                        juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier));
    // 50 px at 50 px per second is 1 s, applied to both selected events.
    ViewTestKit::drag (*noteOf (b), { 5.0f, 5.0f }, { 55.0f, 5.0f }, 1);

    EXPECT_DOUBLE_EQ (3.0, a->time);
    EXPECT_DOUBLE_EQ (6.0, b->time);
    EXPECT_DOUBLE_EQ (8.0, c->time) << "not selected";
}

TEST_F (SequenceTimeline, TheWheelZoomsAroundThePointer)
{
    // A 400 px viewport over the 1000 px track, scrolled 200 px in.
    auto& view = showTrack (400, 400);
    viewport->setViewPosition (200, 0);
    engine->setChanged (false);

    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 0.5f;
    // The time under x 300 of the track, 100 px into the view.
    const float before = view.xToTime (300);
    view.mouseWheelMove (ViewTestKit::mouseEvent (view, { 300.0f, 100.0f }), wheel);
    // Each unit of deltaY adds 2 to the zoom: 0.5 gives 50 + 1 = 51, and 20 s at 51 px per second
    // is 1020 px.
    EXPECT_FLOAT_EQ (51.0f, view.getZoom());
    EXPECT_FLOAT_EQ (51.0f, sequence->getZoomFactor()) << "saved with the sequence";
    EXPECT_TRUE (engine->isChanged());
    EXPECT_EQ (1020, view.getWidth());
    // The pointer is 100 px into the view: the time there is the time that was under it.
    EXPECT_NEAR (before, view.xToTime (viewport->getViewPositionX() + 100), 1.0f / 51.0f);

    wheel.deltaY = -10.0f;
    view.mouseWheelMove (ViewTestKit::mouseEvent (view, { 500.0f, 100.0f }), wheel);
    // -10 takes 20 off: 51 - 20 = 31.
    EXPECT_FLOAT_EQ (31.0f, view.getZoom());

    // Out of range: refused, the zoom stays.
    view.setZoom (99.5f);
    wheel.deltaY = 0.5f;
    view.mouseWheelMove (ViewTestKit::mouseEvent (view, { 100.0f, 100.0f }), wheel);
    // The step to 100.5 is refused outright rather than clamped, so the zoom keeps 99.5.
    EXPECT_FLOAT_EQ (99.5f, view.getZoom());
    view.setZoom (0.5f);
    // 0.5 lies below the 1 px per second accepted earlier, so it is refused as well.
    EXPECT_FLOAT_EQ (99.5f, view.getZoom());

    // A sideways wheel scrolls the viewport instead.
    view.setZoom (50.0f);
    viewport->setViewPosition (0, 0);
    wheel.deltaY = 0.0f;
    wheel.deltaX = -1.0f;
    view.mouseWheelMove (ViewTestKit::mouseEvent (view, { 100.0f, 100.0f }), wheel);
    EXPECT_FLOAT_EQ (50.0f, view.getZoom());
    // The view moved off 0 while the zoom stayed.
    EXPECT_GT (viewport->getViewPositionX(), 0);
}

TEST_F (SequenceTimeline, TheWaveformShowsTheSoundTracksShapeInTheVisiblePart)
{
    // 10 s of silence, then 10 s of a loud square wave.
    std::vector<float> samples (20 * 8000, 0.0f);
    // From sample 80000, 10 s at 8000 per second, alternate samples swing between +0.9 and -0.9.
    for (size_t i = 10 * 8000; i < samples.size(); ++i)
        samples[i] = (i % 2 == 0) ? 0.9f : -0.9f;
    sequence->setAudioFile (folder.writeFloatWav ("half.wav", 8000.0, samples).getFullPathName());
    ASSERT_TRUE (sequence->hasSoundTrack());

    auto& view = showTrack (330, 1000);
    // The thumbnail finishes loading only while messages are pumped.
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return view.getThumbnail().isFullyLoaded(); }));
    ASSERT_NEAR (20.0, view.getThumbnail().getTotalLength(), 0.01);

    auto image = viewport->createComponentSnapshot (viewport->getLocalBounds());
    const auto accent = getAccentColour();
    // Below the 30 px ruler, x 20 to 480 is 0.4 to 9.6 s and x 520 to 980 is 10.4 to 19.6 s,
    // keeping clear of the edge at 10 s.
    const juce::Rectangle<int> silent (20, 30, 460, 300), loud (520, 30, 460, 300);
    // Silence draws fewer than 4 accent pixels per column on average, the square wave more than
    // 200 of the 300 rows per column.
    EXPECT_LT (ViewTestKit::countPixels (image, silent, accent, 8), silent.getWidth() * 4);
    EXPECT_GT (ViewTestKit::countPixels (image, loud, accent, 8), loud.getWidth() * 200);
    EXPECT_EQ (getPanelColour(), ViewTestKit::pixel (image, 250, 100));
    EXPECT_EQ (getBackgroundColour(), ViewTestKit::pixel (image, 25, 25)) << "the ruler";

    // Scrolled to the loud half, zoomed in: the view is filled edge to edge.
    view.setZoom (100.0f);
    viewport->setViewPosition (1500, 0);
    image = viewport->createComponentSnapshot (viewport->getLocalBounds());
    EXPECT_GT (ViewTestKit::countPixels (image, { 0, 30, 1000, 300 }, accent, 8), 1000 * 200);
}

TEST_F (SequenceTimeline, AClickOnTheRulerSeeksOnlyWhileNothingIsSelected)
{
    auto* event = addEvent (10.0, 0.5f);
    auto& view = showTrack (580);

    // y 10 is on the ruler; x 250 at 50 px per second is 5 s.
    ViewTestKit::click (view, { 250.0f, 10.0f });
    EXPECT_NEAR (5.0, sequence->getCurrentTime(), 0.01);
    EXPECT_NEAR (250.0f, view.getPlayheadBounds().getCentreX(), 1.0f);

    ViewTestKit::click (view, { 100.0f, 10.0f }, juce::ModifierKeys::rightButtonModifier);
    EXPECT_NEAR (2.0, sequence->getCurrentTime(), 0.01) << "the right button seeks too";

    ViewTestKit::click (*noteOf (event), { 5.0f, 5.0f });
    // With a note selected, the ruler click neither seeks nor clears the selection.
    ViewTestKit::click (view, { 400.0f, 10.0f });
    EXPECT_NEAR (2.0, sequence->getCurrentTime(), 0.01) << "a click while notes are selected does nothing";
    EXPECT_EQ (1, view.getLassoSelection().getNumSelected());
}

TEST_F (SequenceTimeline, TheRubberBandReplacesTheSelection)
{
    auto* a = addEvent (1.0, 0.0f);
    auto* b = addEvent (3.0, 0.0f);
    auto* c = addEvent (8.0, 1.0f);
    auto& view = showTrack (580);
    auto& selection = view.getLassoSelection();

    // The band from x 20 to 200 and y 40 to 100 meets the lane-0 notes at x 50 and 150, rows 30 to
    // 80.
    ViewTestKit::drag (view, { 20.0f, 40.0f }, { 200.0f, 100.0f });
    EXPECT_TRUE (selection.isSelected (noteOf (a)));
    EXPECT_TRUE (selection.isSelected (noteOf (b)));
    EXPECT_EQ (2, selection.getNumSelected());

    // A band around the lane-1 note at x 400, rows 530 to 580, replaces the first selection.
    ViewTestKit::drag (view, { 380.0f, 500.0f }, { 450.0f, 560.0f });
    EXPECT_EQ (1, selection.getNumSelected());
    EXPECT_TRUE (selection.isSelected (noteOf (c)));

    // With Shift the band adds to what was selected.
    ViewTestKit::drag (view, { 20.0f, 40.0f }, { 60.0f, 100.0f }, 4,
                       juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier));
    // a joins c again.
    EXPECT_EQ (2, selection.getNumSelected());

    // A band over nothing clears it.
    ViewTestKit::drag (view, { 700.0f, 300.0f }, { 800.0f, 320.0f });
    EXPECT_EQ (0, selection.getNumSelected());
}

TEST_F (SequenceTimeline, CopiedNotesPasteTogetherAtOneTimeAndCutOrDeleteTakesThemOut)
{
    auto* a = addEvent (1.0, 0.1f, CExecuter::buttonGo);
    auto* b = addEvent (3.0, 0.9f, CExecuter::buttonFlash);
    b->timedValues.add ({ 0.5, 1.0f });
    auto& view = showTrack (580);

    // Nothing has been copied yet.
    view.pasteNotes (10.0f);
    EXPECT_EQ (2, sequence->getEvents().size()) << "an empty clipboard pastes nothing";

    ViewTestKit::drag (view, { 20.0f, 40.0f }, { 200.0f, 600.0f });
    ASSERT_EQ (2, view.getLassoSelection().getNumSelected());
    // Both selected notes are copied; pasting puts each at the one time given, 10 s, rather than
    // keeping the 2 s between them.
    view.copySelectedNotes (noteOf (a));
    engine->setChanged (false);
    view.pasteNotes (10.0f);

    auto events = sequence->getEvents();
    ASSERT_EQ (4, events.size());
    EXPECT_TRUE (engine->isChanged());
    EXPECT_EQ ((juce::Array<double> { 1.0, 3.0, 10.0, 10.0 }), eventTimes());
    for (int i : { 2, 3 })
    {
        // The two pasted events share 10 s, so the button mode tells which original each came
        // from.
        const auto* original = events[i]->buttonMode == CExecuter::buttonGo ? a : b;
        EXPECT_EQ (original->lane, events[i]->lane);
        EXPECT_EQ (original->executerID, events[i]->executerID);
        EXPECT_EQ (original->timedValues.size(), events[i]->timedValues.size());
    }
    EXPECT_EQ (4, view.getNotes().size()) << "the pasted notes show at once";

    // Cut the two originals, paste them again at 15 s.
    ViewTestKit::drag (view, { 20.0f, 40.0f }, { 200.0f, 600.0f });
    view.cutSelectedNotes (view.getNotes().getFirst());
    EXPECT_EQ ((juce::Array<double> { 10.0, 10.0 }), eventTimes());
    for (auto* note : view.getNotes())
        EXPECT_NE (nullptr, note->getEvent()) << "no note outlives its event";
    // The cut left the two events on the clipboard.
    view.pasteNotes (15.0f);
    EXPECT_EQ ((juce::Array<double> { 10.0, 10.0, 15.0, 15.0 }), eventTimes());

    // Delete what the band catches at 10 s.
    ViewTestKit::drag (view, { 480.0f, 40.0f }, { 520.0f, 600.0f });
    engine->setChanged (false);
    view.deleteSelectedNotes (view.getNotes().getFirst());
    EXPECT_EQ ((juce::Array<double> { 15.0, 15.0 }), eventTimes());
    EXPECT_EQ (2, view.getNotes().size());
    EXPECT_TRUE (engine->isChanged());
}

TEST_F (SequenceTimeline, TheClipboardOutlivesAChangeOfSequence)
{
    addEvent (1.0, 0.3f);
    auto& view = showTrack (580);
    ViewTestKit::drag (view, { 20.0f, 40.0f }, { 200.0f, 600.0f });
    // Without a note to start from, the selection is still copied.
    view.copySelectedNotes (nullptr);

    auto& other = addSequence (2);
    giveSoundTrack (other, 10.0, "other.wav");
    // Shows the second sequence in the same track; the clipboard stays filled.
    view.setSequence (&other);
    view.pasteNotes (4.0f);
    ASSERT_EQ (1, other.getEvents().size());
    EXPECT_DOUBLE_EQ (4.0, other.getEvents()[0]->time);
    // The first sequence keeps only its own event.
    EXPECT_EQ (1, sequence->getEvents().size());
}

TEST_F (SequenceTimeline, NoteViewsGoWithADeletedSequence)
{
    addEvent (1.0);
    addEvent (2.0);
    auto& view = showTrack (580);
    ASSERT_EQ (2, view.getNotes().size());

    // sequence is cleared right after, as the removal leaves it pointing at nothing.
    engine->removeSequence (1);
    sequence = nullptr;
    // The notes go only once pending messages are handled.
    EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return view.getNotes().isEmpty(); }));
    // Without a sequence: ruler only, and seek, paste and zoom do nothing.
    view.setZoom (20.0f);
    // Without a sequence the zoom stays at 50.
    EXPECT_FLOAT_EQ (50.0f, view.getZoom());
    ViewTestKit::click (view, { 100.0f, 10.0f });
    view.pasteNotes (1.0f);
    // Paints a 600 by 200 track so the ruler-only drawing runs.
    ViewTestKit::paint (view, 600, 200);
}

TEST_F (SequenceTimeline, RecordedNotesShowBeforeTheRecordingEnds)
{
    openVirtualInput (*sequence);
    sequence->play();
    sequence->setRecording (true);
    sequence->setCurrentTime (3.0);
    // Records a Go for executer 1.4 at 3 s while playing and recording.
    sequence->recordButtonEvent (CExecuter::buttonGo, executer14, 0.0f);

    // The track is made while recording is still on, so the recorded event must already be in the
    // sequence.
    auto& view = showTrack (580);
    ASSERT_EQ (1, view.getNotes().size());
    // 3 s at 50 px per second is x 150.
    EXPECT_EQ (150, view.getNotes()[0]->getX());
    EXPECT_EQ (30, view.getNotes()[0]->getY()) << "executer 1.4 records into lane 0";
}

TEST_F (SequenceTimeline, AMovedEventFiresOnceInItsNewPlace)
{
    // Executer 1.1 holds a list of six cues: every Go that fires steps it one cue on.
    addDimmerList (1, executer11);
    auto& list = *engine->getCueList (1);
    // Six empty cues, so each Go here has a cue to step to.
    list.fromJSON (juce::JSON::parse (R"({"cues": {"65536": {}, "131072": {}, "196608": {}, "262144": {}, "327680": {}, "393216": {}}})"));
    auto* at2 = addEvent (2.0);
    addEvent (4.0);
    auto* at6 = addEvent (6.0);
    openVirtualInput (*sequence);
    auto& view = showTrack (580);

    sequence->play();
    // Seeking to 5 s while playing fires the Gos at 2 s and 4 s.
    sequence->setCurrentTime (5.0);
    ASSERT_EQ (1, list.getCurrentCueIndex()) << "the Gos at 2 s and 4 s";

    // Before the playhead: it counts as passed.
    ViewTestKit::drag (*noteOf (at6), { 5.0f, 5.0f }, { -145.0f, 5.0f }, 1);
    ASSERT_DOUBLE_EQ (3.0, at6->time);
    // After the playhead: it fires when the clock gets there, and nothing before it fires again.
    ViewTestKit::drag (*noteOf (at2), { 5.0f, 5.0f }, { 305.0f, 5.0f }, 1);
    ASSERT_DOUBLE_EQ (8.0, at2->time);
    EXPECT_EQ ((juce::Array<double> { 3.0, 4.0, 8.0 }), eventTimes());

    sequence->setCurrentTime (7.0);
    // The event moved to 3 s does not fire, and nothing lies between 5 s and 7 s.
    EXPECT_EQ (1, list.getCurrentCueIndex());
    sequence->setCurrentTime (9.0);
    // Only the event now at 8 s fires, stepping the list to index 2.
    EXPECT_EQ (2, list.getCurrentCueIndex());
    // view is not read again; the track only has to exist for the drags above.
    juce::ignoreUnused (view);
}
