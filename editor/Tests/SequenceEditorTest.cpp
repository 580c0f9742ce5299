// The sequence editor panel, headless: its layout and option list, the transport against a real sound
// track pulled by the test and against time code fed through the MIDI seam, live recording into notes,
// the time-code input chooser and the sound-track chooser.
#include "CCommandLinePath.h"
#include "CPanelView.h"
#include "CSequenceEditor.h"
#include "CSettings.h"
#include "DemoSequence.h"
#include "DesktopFileDialogs.h"
#include "SequenceRig.h"
#include "ViewTestKit.h"

#include <cstdio>

using juce::String;

namespace
{
class SequenceEditorPanel : public SequenceRig
{
protected:
    void SetUp() override
    {
        SequenceRig::SetUp();
        // The device list is replaced by two named inputs, and opening one yields a port of that
        // name. This lets the input box and arming work without MIDI hardware.
        CMidiInputDevices::setHandler ({ [] { return juce::StringArray { "Tavlo Keys", "Tavlo MTC Port" }; },
                                         [] (const juce::String& name, juce::MidiInputCallback&)
                                         { return std::make_unique<CMidiInputPort> (name, nullptr); } });
        // Messages the editor would show the operator are collected as "title: message" for the
        // tests to check.
        CSequenceEditor::setMessageHandler ([this] (const String& title, const String& message)
                                            { messages.add (title + ": " + message); });
    }

    void TearDown() override
    {
        // Editors go first, while the engine and handlers they use still exist. The audio chooser
        // is reset because a test's chooser captures that test's locals by reference.
        editors.clear();
        CSequenceEditor::setMessageHandler ({});
        CSequenceEditor::setAudioFileChooser ({});
        SequenceRig::TearDown();
    }

    CSequenceEditor& showEditor (int option, int width = 1000, int height = 600)
    {
        // The fixture owns each editor until TearDown. The option is an index into the engine's
        // sequences, with -1 for none.
        auto* editor = editors.add (new CSequenceEditor());
        editor->setBounds (0, 0, width, height);
        editor->setOption (option);
        return *editor;
    }

    template <typename T>
    static T& child (CSequenceEditor& editor, const String& text)
    {
        // Matches by the text the button shows at the time of the call, so "MTC Arm" is found only
        // while the button reads that text and not "Armed".
        auto* found = ViewTestKit::findChildOfType<T> (editor, [&] (T& b) { return b.getButtonText() == text; });
        EXPECT_NE (nullptr, found) << text;
        return *found;
    }

    static juce::ComboBox& inputBox (CSequenceEditor& editor)
    {
        // The first combo box found is the time-code input chooser.
        return *ViewTestKit::findChildOfType<juce::ComboBox> (editor);
    }

    static void click (juce::Button& button)
    {
        // triggerClick posts the click as a message, so pending messages are delivered before the
        // caller checks its effect.
        button.triggerClick();
        ASSERT_TRUE (TestHelpers::deliverPendingMessages());
    }

    // The playhead's time as the track shows it.
    static float playheadTime (CSequenceEditor& editor)
    {
        auto& track = editor.getTrack();
        // Pixels divided by pixels per second: a playhead centred at x 100 with zoom 50 is at 2 s.
        return track.getPlayheadBounds().getCentreX() / track.getZoom();
    }

    juce::OwnedArray<CSequenceEditor> editors;
    juce::StringArray messages;
};
} // namespace

TEST_F (SequenceEditorPanel, LaysItsControlsOutAcrossTheTop)
{
    // Option -1 shows no sequence.
    auto& editor = showEditor (-1, 800, 400);
    EXPECT_EQ (String ("Sequence Editor"), editor.getName());
    EXPECT_EQ (String ("sequenceeditor"), editor.getType());

    // The 60-wide buttons step by 70 from a 10-pixel margin: 10, 80, 150. Audio is 80 wide at 220,
    // and the input box ends at x 790, 10 pixels short of the 800-pixel edge.
    EXPECT_EQ (juce::Rectangle<int> (10, 10, 60, 30), child<juce::TextButton> (editor, "Play").getBounds());
    EXPECT_EQ (juce::Rectangle<int> (80, 10, 60, 30), child<juce::TextButton> (editor, "Stop").getBounds());
    EXPECT_EQ (juce::Rectangle<int> (150, 10, 60, 30), child<juce::ToggleButton> (editor, "Rec").getBounds());
    EXPECT_EQ (juce::Rectangle<int> (220, 10, 80, 30), child<juce::TextButton> (editor, "Audio").getBounds());
    EXPECT_EQ (juce::Rectangle<int> (500, 10, 80, 30), child<juce::TextButton> (editor, "MTC Arm").getBounds());
    EXPECT_EQ (juce::Rectangle<int> (590, 10, 200, 30), inputBox (editor).getBounds());
    auto* viewport = ViewTestKit::findChildOfType<juce::Viewport> (editor);
    ASSERT_NE (nullptr, viewport);
    // The timeline viewport fills everything below the 50-pixel control row, and the track takes
    // its full 350-pixel height.
    EXPECT_EQ (juce::Rectangle<int> (0, 50, 800, 350), viewport->getBounds());
    EXPECT_EQ (350, editor.getTrack().getHeight());

    // There are two items, one for each input the fixture's handler lists.
    EXPECT_EQ (2, inputBox (editor).getNumItems());
    EXPECT_EQ (-1, inputBox (editor).getSelectedItemIndex());
    EXPECT_EQ (String ("No MTC input selected"), inputBox (editor).getTextWhenNothingSelected());
    EXPECT_EQ (String ("No MIDI input"), inputBox (editor).getTextWhenNoChoicesAvailable());

    // With no sequence every button does nothing.
    for (auto* text : { "Play", "Stop", "MTC Arm" })
        click (child<juce::TextButton> (editor, text));
    click (child<juce::ToggleButton> (editor, "Rec"));
    EXPECT_EQ (nullptr, engine->getRecordingSequence().get());
    ViewTestKit::paint (editor);
}

TEST_F (SequenceEditorPanel, NoControlCoversAnotherAtAnyPanelSize)
{
    struct Case { const char* name; int frameWidth, frameHeight; };
    // A frame width of 0 keeps the size the frame gives itself when made. 619 and 620 sit either
    // side of the width at which the controls fit on one row.
    const Case cases[] = {
        { "the panel's minimum", CPanelView::minimumWidth, CPanelView::minimumHeight },
        { "as added to a workspace", 0, 0 },
        { "one pixel short of one row", 619, 300 },
        { "one row", 620, 300 },
        { "wide", 1400, 500 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CPanelView frame (new CSequenceEditor());
        if (c.frameWidth > 0)
            frame.setSize (c.frameWidth, c.frameHeight);
        auto& editor = *dynamic_cast<CSequenceEditor*> (frame.getContent());
        juce::Array<juce::Component*> shown;
        for (auto* child : editor.getChildren())
            if (child->isVisible())
                shown.add (child);
        ASSERT_EQ (7, shown.size()) << "six controls and the timeline";
        // Each pair is compared once, with j running past i. Every visible child must be non-empty
        // and lie inside the editor.
        for (int i = 0; i < shown.size(); ++i)
        {
            const auto bounds = shown[i]->getBounds();
            EXPECT_FALSE (bounds.isEmpty()) << shown[i]->getName();
            EXPECT_TRUE (editor.getLocalBounds().contains (bounds)) << bounds.toString();
            for (int j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE (bounds.intersects (shown[j]->getBounds()))
                    << bounds.toString() << " and " << shown[j]->getBounds().toString();
        }
    }
}

TEST_F (SequenceEditorPanel, TheOptionChoosesTheSequenceAndFollowsTheEnginesSequences)
{
    addSequence (3);
    addSequence (7);
    auto& editor = showEditor (1);
    // Options list the engine's sequences in order. Option 1 is the second, sequence 7, and option
    // 5 is past the end, so it shows no sequence.
    EXPECT_EQ ((juce::StringArray { "Sequence 3", "Sequence 7" }), editor.getOptions());
    EXPECT_EQ (engine->getSequence (7).get(), editor.getSequence());

    editor.setOption (5);
    EXPECT_EQ (nullptr, editor.getSequence());

    // Deleting the shown sequence: the panel shows the one now at its index, or nothing.
    editor.setOption (0);
    // The editor learns of removals through messages, so these are delivered before its sequence
    // is read. Removing 3 moves 7 to index 0, and removing 7 leaves nothing.
    engine->removeObject ("sequence", 3);
    ASSERT_TRUE (TestHelpers::deliverPendingMessages());
    EXPECT_EQ (engine->getSequence (7).get(), editor.getSequence());
    engine->removeObject ("sequence", 7);
    ASSERT_TRUE (TestHelpers::deliverPendingMessages());
    EXPECT_EQ (nullptr, editor.getSequence());
    EXPECT_TRUE (editor.getOptions().isEmpty());
}

TEST_F (SequenceEditorPanel, ViewingASequenceWhoseInputIsAbsentKeepsItsInput)
{
    auto& unplugged = addSequence (1);
    unplugged.setMidiInputName ("Stage Box MTC");
    auto& plugged = addSequence (2);
    plugged.setMidiInputName ("Tavlo MTC Port");

    auto& editor = showEditor (1);
    EXPECT_EQ (String ("Tavlo MTC Port"), inputBox (editor).getText());

    // With the changed flag cleared, any write of an input name while the unplugged sequence is
    // shown would set it again.
    engine->setChanged (false);
    editor.setOption (0);
    ASSERT_TRUE (TestHelpers::deliverPendingMessages());
    EXPECT_EQ (-1, inputBox (editor).getSelectedItemIndex());
    EXPECT_EQ (String(), inputBox (editor).getText());
    EXPECT_EQ (String ("Stage Box MTC"), unplugged.getMidiInputName());
    EXPECT_EQ (String ("Tavlo MTC Port"), plugged.getMidiInputName());
    EXPECT_FALSE (engine->isChanged());

    // The project still names the input it was made with.
    EXPECT_EQ (String ("Stage Box MTC"), unplugged.toJSON()["midiInput"].toString());
}

TEST_F (SequenceEditorPanel, PlaysPausesAndStopsAgainstARealSoundTrack)
{
    auto& sequence = addSequence (1);
    // 20 s of sound at 50 pixels per second makes the track 1000 pixels wide. The one Go event at
    // 1 s makes the one note.
    giveSoundTrack (sequence, 20.0);
    auto& list = addDimmerList (1, executer11);
    auto* go = new CSequenceEvent();
    go->time = 1.0;
    go->executerID = executer11;
    go->buttonMode = CExecuter::buttonGo;
    sequence.addEvent (go);

    auto& editor = showEditor (0);
    ASSERT_TRUE (TestHelpers::deliverPendingMessages());
    EXPECT_EQ (1000, editor.getTrack().getWidth());
    ASSERT_EQ (1, editor.getTrack().getNotes().size());

    auto& play = child<juce::TextButton> (editor, "Play");
    click (play);
    EXPECT_TRUE (sequence.isPlaying());
    EXPECT_EQ (String ("Pause"), play.getButtonText());

    // Running past 1 s fires the Go, which starts the list on executer11.
    runTo (sequence, 2.0);
    EXPECT_TRUE (list.isRunning()) << "the Go at 1 s fired";
    EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return std::abs (playheadTime (editor) - 2.0f) < 0.05f; }))
        << "the playhead follows the sound track: " << playheadTime (editor);

    click (play);
    EXPECT_FALSE (sequence.isPlaying());
    EXPECT_EQ (String ("Play"), play.getButtonText());
    // Pausing keeps the time within 20 ms of where playback stood.
    const double pausedAt = sequence.getCurrentTime();
    EXPECT_NEAR (2.0, pausedAt, 0.02);

    click (play);
    runTo (sequence, 3.0);
    // Stop both halts and rewinds: time and playhead return to 0 and the button reads Play again.
    click (child<juce::TextButton> (editor, "Stop"));
    EXPECT_FALSE (sequence.isPlaying());
    EXPECT_EQ (0.0, sequence.getCurrentTime());
    EXPECT_EQ (String ("Play"), play.getButtonText());
    EXPECT_NEAR (0.0f, playheadTime (editor), 0.05f);
}

TEST_F (SequenceEditorPanel, RecordsExecuterActionsLiveAsNotes)
{
    auto& sequence = addSequence (1);
    giveSoundTrack (sequence, 20.0);
    addDimmerList (1, executer11);
    auto& editor = showEditor (0);
    auto& rec = child<juce::ToggleButton> (editor, "Rec");

    // Rec makes the editor's sequence the engine's recording sequence, and executer actions are
    // then taken as notes at the playing time.
    click (rec);
    EXPECT_TRUE (sequence.isRecording());
    EXPECT_EQ (&sequence, engine->getRecordingSequence().get());

    click (child<juce::TextButton> (editor, "Play"));
    runTo (sequence, 3.0);
    engine->getExecuter (executer11)->pressButton (CExecuter::buttonGo, false);
    runTo (sequence, 5.0);
    engine->getExecuter (executer14)->pressButton (CExecuter::buttonFlash, false);

    auto& track = editor.getTrack();
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return track.getNotes().size() == 2; }));
    // Notes sit at time × 50 pixels: the Go at 3 s is at 150, and the Flash at 5 s is at 250.
    EXPECT_NEAR (150, track.getNotes()[0]->getX(), 1);
    EXPECT_NEAR (250, track.getNotes()[1]->getX(), 1);
    EXPECT_TRUE (sequence.getEvents().isEmpty()) << "the take joins the events at the stop";

    // Stop merges the take into the events, ends recording and marks the project changed.
    click (child<juce::TextButton> (editor, "Stop"));
    ASSERT_TRUE (TestHelpers::deliverPendingMessages());
    EXPECT_EQ (2, sequence.getEvents().size());
    EXPECT_EQ (2, track.getNotes().size());
    EXPECT_FALSE (rec.getToggleState()) << "the stop ended the recording";
    EXPECT_TRUE (engine->isChanged());
}

TEST_F (SequenceEditorPanel, RecordingOnOneSequenceUnticksTheOther)
{
    addSequence (1);
    addSequence (2);
    auto& a = showEditor (0);
    auto& b = showEditor (1);

    // The engine records on one sequence at a time, so arming a takes recording from b. b's toggle
    // follows once messages are delivered.
    click (child<juce::ToggleButton> (b, "Rec"));
    ASSERT_TRUE (engine->getSequence (2)->isRecording());
    click (child<juce::ToggleButton> (a, "Rec"));
    ASSERT_TRUE (TestHelpers::deliverPendingMessages());
    EXPECT_TRUE (engine->getSequence (1)->isRecording());
    EXPECT_FALSE (engine->getSequence (2)->isRecording());
    EXPECT_TRUE (child<juce::ToggleButton> (a, "Rec").getToggleState());
    EXPECT_FALSE (child<juce::ToggleButton> (b, "Rec").getToggleState());
}

TEST_F (SequenceEditorPanel, FollowsTimeCodeFedThroughTheMidiInput)
{
    auto& sequence = addSequence (1);
    sequence.setMidiInputName ("Tavlo MTC Port");
    auto& editor = showEditor (0);
    auto& arm = child<juce::TextButton> (editor, "MTC Arm");

    // Arming opens the named input, and the button's text changes to Armed on a later message.
    click (arm);
    ASSERT_TRUE (sequence.isMidiInputOpen());
    ASSERT_TRUE (TestHelpers::deliverPendingMessages());
    EXPECT_EQ (String ("Armed"), arm.getButtonText());
    EXPECT_EQ (3000, editor.getTrack().getWidth()) << "60 s of time code without events";

    // Feeding time code starts playback. The playhead reaches the fed time only as the editor
    // repaints, so messages are pumped until it is within 0.05 s.
    feed (sequence, quarterFrames (1, 0, 10, 12, 1));
    EXPECT_TRUE (sequence.isPlaying());
    EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return std::abs (playheadTime (editor) - 10.48f) < 0.05f; }))
        << playheadTime (editor);

    feed (sequence, quarterFrames (1, 0, 20, 0, 1));
    EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return std::abs (playheadTime (editor) - 20.0f) < 0.05f; }));

    // Machine control pauses; the time stays where the code left it.
    feed (sequence, { machineControl (9) });
    EXPECT_FALSE (sequence.isPlaying());

    // Stop closes the time-code input and puts the button back to MTC Arm.
    click (child<juce::TextButton> (editor, "Stop"));
    ASSERT_TRUE (TestHelpers::deliverPendingMessages());
    EXPECT_FALSE (sequence.isMidiInputOpen());
    EXPECT_EQ (String ("MTC Arm"), arm.getButtonText());
}

TEST_F (SequenceEditorPanel, ChoosingAnotherInputWhileArmedDisarms)
{
    auto& sequence = addSequence (1);
    sequence.setMidiInputName ("Tavlo MTC Port");
    auto& editor = showEditor (0);
    click (child<juce::TextButton> (editor, "MTC Arm"));
    ASSERT_TRUE (sequence.isMidiInputOpen());
    engine->setChanged (false);

    // A synchronous notification applies the choice at once: the first listed input replaces the
    // name, the open input is closed and the project is marked changed. The button text follows
    // only after messages are delivered.
    inputBox (editor).setSelectedItemIndex (0, juce::sendNotificationSync);
    EXPECT_EQ (String ("Tavlo Keys"), sequence.getMidiInputName());
    EXPECT_TRUE (engine->isChanged());
    EXPECT_FALSE (sequence.isMidiInputOpen());
    ASSERT_TRUE (TestHelpers::deliverPendingMessages());
    EXPECT_EQ (String ("MTC Arm"), child<juce::TextButton> (editor, "MTC Arm").getButtonText());

    // Arming with an input that is not there fails and the button says so by staying as it is.
    sequence.setMidiInputName ("Nowhere");
    click (child<juce::TextButton> (editor, "MTC Arm"));
    EXPECT_FALSE (sequence.isMidiInputOpen());
    EXPECT_EQ (String ("MTC Arm"), child<juce::TextButton> (editor, "MTC Arm").getButtonText());
}

TEST_F (SequenceEditorPanel, TheAudioChooserOffersWhatCanBeReadAndSaysWhyAFileIsRefused)
{
    auto& sequence = addSequence (1);
    giveSoundTrack (sequence, 5.0);
    auto& editor = showEditor (0);
    ASSERT_TRUE (TestHelpers::deliverPendingMessages());

    juce::File answer;
    juce::StringArray asked;
    juce::String offered;
    // The chooser set here records the title and start folder it is asked for and the patterns
    // offered, then returns answer. An empty file means the operator cancelled.
    CSequenceEditor::setAudioFileChooser ([&] (const String& title, const juce::File& folder, const String& patterns)
    {
        asked.add (title + " @ " + folder.getFullPathName());
        offered = patterns;
        return answer;
    });
    auto& audio = child<juce::TextButton> (editor, "Audio");

    // Cancelled: nothing changes.
    click (audio);
    EXPECT_EQ (String ("track.wav"), sequence.getAudioFile().getFileName());
    for (auto* pattern : { "*.wav", "*.aif", "*.mp3", "*.flac", "*.ogg" })
        EXPECT_TRUE (offered.contains (pattern)) << pattern;
    EXPECT_FALSE (offered.contains ("m4a")) << offered;

    // An M4A file: refused with the reason, the sequence keeps its track.
    juce::MemoryBlock bytes;
    bytes.append ("\0\0\0\x20" "ftypM4A ", 12);
    folder.getFolder().getChildFile ("songs").createDirectory();
    answer = folder.writeBytes ("songs/opener.m4a", bytes);
    click (audio);
    ASSERT_EQ (1, messages.size());
    EXPECT_TRUE (messages[0].startsWith ("Error: M4A sound tracks cannot be played on this system")) << messages[0];
    EXPECT_TRUE (sequence.hasSoundTrack());
    EXPECT_EQ (String ("track.wav"), sequence.getAudioFile().getFileName());

    // A file that does not decode: the sequence is left without a track and the operator is told why.
    juce::MemoryBlock garbage (4000);
    garbage.fillWith (0x55);
    answer = folder.writeBytes ("broken.wav", garbage);
    click (audio);
    ASSERT_EQ (2, messages.size());
    EXPECT_EQ ("Error: " + sequence.getSoundTrackError(), messages[1]);
    EXPECT_FALSE (sequence.hasSoundTrack());
    EXPECT_EQ (0.0, editor.getTrack().getThumbnail().getTotalLength()) << "no waveform for a refused file";

    // A good file in another folder: taken, shown, and its folder starts the next choice in any editor.
    answer = folder.write ("show/intro.wav", 8.0);
    engine->setChanged (false);
    click (audio);
    // Still two messages: the good file adds none.
    EXPECT_EQ (2, messages.size());
    EXPECT_TRUE (sequence.hasSoundTrack());
    EXPECT_TRUE (engine->isChanged());
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return editor.getTrack().getWidth() == 400; }));
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return editor.getTrack().getThumbnail().getTotalLength() > 7.9; }));

    // A second editor's chooser, cancelled here, is asked to start in the folder of the last file
    // taken, which is also stored in the settings as audioFolder.
    answer = juce::File();
    click (child<juce::TextButton> (showEditor (0), "Audio"));
    EXPECT_EQ ("Set Audio Track @ " + folder.getFolder().getChildFile ("show").getFullPathName(), asked.strings.getLast());
    EXPECT_EQ (folder.getFolder().getChildFile ("show").getFullPathName(),
               CSettings::getInstance()->getValue ("audioFolder"));
}

// The sound track chosen on a desktop whose file dialog is zenity (JUCE's own chooser runs a stand-in): the
// file of the name chosen, byte for byte, never the one a trimmed name leads to; a name that is not UTF-8 text
// is refused with its bytes shown, as the command line refuses it. The sequence keeps its track in both.
TEST_F (SequenceEditorPanel, TheSystemDialogsNameIsTakenByteForByteOrRefusedWhenNotText)
{
    auto& sequence = addSequence (1);
    giveSoundTrack (sequence, 5.0);
    auto& editor = showEditor (0);
    ASSERT_TRUE (TestHelpers::deliverPendingMessages());
    const auto track = sequence.getAudioFile();
    DesktopFileDialogs desktop (folder.getFolder().getChildFile ("desktop"), DesktopFileDialogs::Tools::zenityAlone);
    // While onTheDesktop exists, the Audio button goes through the platform dialog, which returns
    // the path set by desktop.answer.
    const DesktopFileDialogs::InThisProcess onTheDesktop (desktop);
    ASSERT_TRUE (juce::FileChooser::isPlatformDialogAvailable());
    juce::MemoryBlock wav;
    // These are the bytes of a good 2 s file, written below under each row's name.
    ASSERT_TRUE (folder.write ("intro.wav", 2.0).loadFileAsData (wav));

    struct Row
    {
        const char* what;
        std::string name;
        juce::String message;
    };
    const Row rows[] = {
        // Its kind is "wav ": no decoder for it, said; the decoy "intro.wav" is not taken.
        { "a trailing blank", "intro.wav ", "Error: WAV  sound tracks cannot be played on this system" },
        { "a Latin-1 letter", "caf\xe9.wav", {} },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        const auto path = folder.getFolder().getFullPathName().toStdString() + "/" + row.name;
        // Writing with fopen from the std::string makes the exact bytes of the row's name, UTF-8
        // or not, name the file.
        FILE* out = std::fopen (path.c_str(), "wb");
        ASSERT_NE (nullptr, out);
        EXPECT_EQ (wav.getSize(), std::fwrite (wav.getData(), 1, wav.getSize(), out));
        std::fclose (out);
        desktop.answer (path);
        messages.clear();
        click (child<juce::TextButton> (editor, "Audio"));
        ASSERT_EQ (1, messages.size());
        // A row without its own message expects the refusal the command line gives for the same
        // path.
        const auto expected = row.message.isNotEmpty() ? row.message : "Error: " + CCommandLinePath::notText (path).getErrorMessage();
        EXPECT_TRUE (messages[0].startsWith (expected)) << messages[0];
        // Whatever the refusal, the sequence keeps the track it had before the click.
        EXPECT_EQ (track, sequence.getAudioFile());
    }
}

TEST_F (SequenceEditorPanel, TheDemoShowsSequenceOpensWithItsSoundTrackAndNotes)
{
    // Loading returns the problems it met, and none is expected.
    ASSERT_EQ (juce::StringArray(), DemoShow::load());
    auto& editor = showEditor (0, 1200, 520);
    auto* sequence = editor.getSequence();
    ASSERT_NE (nullptr, sequence);
    EXPECT_EQ (String ("Opener"), sequence->getName());
    ASSERT_TRUE (sequence->hasSoundTrack()) << sequence->getSoundTrackError();
    EXPECT_EQ (DemoSequence::soundTrack(), sequence->getAudioFile());

    auto& track = editor.getTrack();
    EXPECT_EQ (1200, track.getWidth()) << "24 s at 50 px per second";
    EXPECT_EQ (sequence->getEvents().size(), track.getNotes().size());
    // The waveform loads on messages, so they are pumped until it is complete.
    EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return track.getThumbnail().isFullyLoaded(); }));
    EXPECT_FALSE (engine->isChanged()) << "showing the sequence changes nothing";
}

TEST_F (SequenceEditorPanel, ASequenceWithoutASoundTrackStillShowsItsEvents)
{
    struct Case
    {
        const char* what;
        const char* json;
        double shownSeconds; // as far as the last event and 10 s more, or 60 s without events
    };
    // In the first row the last event is at 30 s, so 40 s show as 2000 pixels. The second row
    // shows 12 + 10 = 22 s as 1100, and the third shows 60 s as 3000.
    const Case cases[] = {
        { "its track is not found",
          R"({"name":"A","audioFile":"/nonexistent-tavlo-audio/gone.wav","zoomFactor":50,
              "events":[{"time":1},{"time":5,"y":0.5},{"time":30,"y":0.9}]})", 40.0 },
        { "it has no track", R"({"name":"B","audioFile":"","zoomFactor":50,"events":[{"time":2},{"time":12,"y":0.5}]})", 22.0 },
        { "it has neither track nor events", R"({"name":"C","zoomFactor":50,"events":[]})", 60.0 },
    };

    int id = 0;
    for (const auto& c : cases)
        engine->addSequence (new CSequence (++id, juce::JSON::parse (c.json)));
    for (int i = 0; i < juce::numElementsInArray (cases); ++i)
    {
        SCOPED_TRACE (cases[i].what);
        auto& editor = showEditor (i);
        ASSERT_NE (nullptr, editor.getSequence());
        EXPECT_FALSE (editor.getSequence()->hasSoundTrack());
        auto& track = editor.getTrack();
        EXPECT_EQ ((int) (cases[i].shownSeconds * 50.0), track.getWidth());
        EXPECT_EQ (editor.getSequence()->getEvents().size(), track.getNotes().size());
        // Every note, even the one at 30 s in the first case, must lie within the track.
        for (auto* note : track.getNotes())
            EXPECT_TRUE (track.getLocalBounds().contains (note->getBounds())) << note->getBounds().toString();
    }
}
