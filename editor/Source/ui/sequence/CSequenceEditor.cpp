/*
 * A transport panel for one sequence of the show, chosen by the panel's option index. refresh()
 * binds the panel to that sequence and listens for its changes, which then update the record
 * toggle, the time-code arm text and the track view. The buttons drive play, pause, stop,
 * recording and time-code arming. The combo box stores the name of the MIDI input the sequence
 * follows. Audio files are picked through a replaceable chooser and checked against the audio
 * engine's formats before the sequence takes them, and errors go through a replaceable message
 * handler.
 */
#include "CSequenceEditor.h"

#include "CAudioEngine.h"
#include "CDesktopDialogFocus.h"
#include "CDialogNameNotText.h"
#include "CEngine.h"
#include "CMidiInputDevices.h"
#include "CQuestionScope.h"
#include "CSettings.h"

#include <utility>

namespace
{
CSequenceEditor::AudioFileChooser& audioFileChooser()
{
    static CSequenceEditor::AudioFileChooser chooser;
    return chooser;
}

CSequenceEditor::MessageHandler& messageHandler()
{
    static CSequenceEditor::MessageHandler handler;
    return handler;
}

juce::File chooseWithNativeDialog (const juce::String& title, const juce::File& folder, const juce::String& patterns)
{
    const CQuestionScope questionUp;
    const CDesktopDialogFocus focusBack;
    juce::FileChooser chooser (title, folder, patterns);
    CDialogNameNotText::forget();
    return chooser.browseForFileToOpen() ? chooser.getResult() : juce::File();
}
} // namespace

CSequenceEditor::CSequenceEditor()
    : playButton (juce::translate ("Play")),
      stopButton (juce::translate ("Stop")),
      audioButton (juce::translate ("Audio")),
      mtcButton ("MTC Arm")
{
    setName ("Sequence Editor");
    setWantsKeyboardFocus (true);

    // The viewport is told to delete the track, so it is not deleted here.
    track = new CSequenceTrack();
    track->setSize (1000, 500);
    viewport.setViewedComponent (track, true);
    // Vertical bar off, horizontal bar on: resized() keeps the track as tall as the viewport, so
    // it scrolls only sideways.
    viewport.setScrollBarsShown (false, true);
    addAndMakeVisible (viewport);

    playButton.addShortcut (juce::KeyPress (juce::KeyPress::F14Key));
    for (auto* button : std::initializer_list<juce::Button*> { &playButton, &stopButton, &recButton, &audioButton,
                                                              &mtcButton })
    {
        button->addListener (this);
        addAndMakeVisible (button);
    }

    midiInputBox.setTextWhenNoChoicesAvailable ("No MIDI input");
    midiInputBox.setTextWhenNothingSelected ("No MTC input selected");
    // Item ids start at 1, which leaves 0 free to mean no input selected.
    midiInputBox.addItemList (CMidiInputDevices::getNames(), 1);
    midiInputBox.addListener (this);
    addAndMakeVisible (midiInputBox);
}

CSequenceEditor::~CSequenceEditor()
{
    // Unregisters before the members go, so the sequence cannot call back into a panel that is
    // half destroyed.
    stopListening();
    midiInputBox.removeListener (this);
}

void CSequenceEditor::setAudioFileChooser (AudioFileChooser chooser)
{
    audioFileChooser() = std::move (chooser);
}

void CSequenceEditor::setMessageHandler (MessageHandler handler)
{
    messageHandler() = std::move (handler);
}

void CSequenceEditor::stopListening()
{
    // The sequence may be gone already; its broadcaster then took its listeners with it.
    if (listenedTo != nullptr && sequence != nullptr)
        listenedTo->removeChangeListener (this);
    listenedTo = nullptr;
}

juce::StringArray CSequenceEditor::getOptions()
{
    juce::StringArray names;
    // Null entries are left out of the names.
    for (auto& shown : CEngine::getInstance()->getSequences())
        if (shown != nullptr)
            names.add (shown->getName());
    return names;
}

void CSequenceEditor::refresh()
{
    // Unregistering first means a sequence that is shown again is never registered twice.
    stopListening();

    const auto sequences = CEngine::getInstance()->getSequences();
    // An option index outside the list leaves no sequence. The track is then cleared, the buttons
    // do nothing and the input box shows no selection.
    sequence = juce::isPositiveAndBelow (getOption(), sequences.size()) ? sequences[getOption()] : nullptr;
    track->setSequence (sequence);

    int match = 0;
    if (sequence != nullptr)
    {
        sequence->addChangeListener (this);
        listenedTo = sequence.get();
        recButton.setToggleState (sequence->isRecording(), juce::dontSendNotification);
        mtcButton.setButtonText (sequence->isMidiInputOpen() ? "Armed" : "MTC Arm");

        for (int i = 0; i < midiInputBox.getNumItems(); ++i)
            if (midiInputBox.getItemText (i) == sequence->getMidiInputName())
            {
                match = midiInputBox.getItemId (i);
                break;
            }
    }

    // Showing a sequence whose input is not plugged in must not forget the input it is meant to follow.
    midiInputBox.setSelectedId (match, juce::dontSendNotification);
}

void CSequenceEditor::changeMessage (CChangeBroadcaster*, const juce::String message)
{
    if (message != "sequence")
        return;
    // With a delegate, the options it rebuilds are expected to lead back to refresh; without one
    // the panel refreshes itself.
    if (delegate != nullptr)
        delegate->optionsChanged();
    else
        refresh();
}

void CSequenceEditor::resized()
{
    const int w = getWidth(), h = getHeight();
    constexpr int rowHeight = 30, mtcWidth = 80, inputWidth = 200;
    // Play, stop and record at 60, audio at 80, three gaps of 10: 290 in all. Full gaps need a
    // width of at least 310.
    constexpr int transportWidth = 60 + 60 + 60 + 80 + 3 * 10;
    // Margins and gaps of 10, tightened to 5 where the transport row would not fit a narrow panel.
    const int gap = w >= transportWidth + 2 * 10 ? 10 : 5;

    int x = gap;
    for (auto [button, width] : { std::pair<juce::Component*, int> { &playButton, 60 }, { &stopButton, 60 },
                                  { &recButton, 60 }, { &audioButton, 80 } })
    {
        button->setBounds (x, gap, width, rowHeight);
        x += width + gap;
    }

    // The time-code input keeps to the right; on a panel too narrow for one row it moves below the
    // transport rather than over it.
    const int inputRowWidth = mtcWidth + gap + inputWidth + gap;
    // Example at a width of 610: the audio button ends at 300. The input row needs 300, and 610 −
    // 300 = 310 equals 300 + 10, so one row fits: the MTC button takes 310..390 and the box
    // 400..600. At 600 the check fails and both drop to y 50.
    const bool oneRow = w - inputRowWidth >= audioButton.getRight() + gap;
    const int inputY = oneRow ? gap : audioButton.getBottom() + gap;
    // The box shrinks before the MTC button does. At a width of 200 with gaps of 5, it gets 200 −
    // 5 − 90 = 105 pixels.
    const int boxWidth = juce::jlimit (0, inputWidth, w - gap - (gap + mtcWidth + gap));
    midiInputBox.setBounds (w - gap - boxWidth, inputY, boxWidth, rowHeight);
    mtcButton.setBounds (midiInputBox.getX() - gap - mtcWidth, inputY, mtcWidth, rowHeight);

    const int top = midiInputBox.getBottom() + gap;
    viewport.setBounds (0, top, w, juce::jmax (0, h - top));
    track->setSize (track->getWidth(), viewport.getHeight());
}

void CSequenceEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Ignores other broadcasters, and the one it left after a switch of sequence.
    if (sequence == nullptr || source != static_cast<juce::ChangeBroadcaster*> (sequence.get()))
        return;

    recButton.setToggleState (sequence->isRecording(), juce::dontSendNotification);
    mtcButton.setButtonText (sequence->isMidiInputOpen() ? "Armed" : "MTC Arm");
    track->update();
}

void CSequenceEditor::buttonClicked (juce::Button* button)
{
    if (sequence == nullptr)
        return;

    if (button == &playButton)
    {
        // The play button toggles between pause and play, and its text shows the next action.
        if (sequence->isPlaying())
        {
            sequence->pause();
            playButton.setButtonText (juce::translate ("Play"));
        }
        else
        {
            sequence->play();
            playButton.setButtonText (juce::translate ("Pause"));
        }
    }
    else if (button == &stopButton)
    {
        sequence->stop();
        // The track's playhead is moved at once, without waiting for a change message.
        track->updatePlayhead();
        playButton.setButtonText (juce::translate ("Play"));
    }
    else if (button == &recButton)
    {
        // Reads the toggle after the click has flipped it, so the button's state becomes the
        // sequence's recording state.
        sequence->setRecording (recButton.getToggleState());
    }
    else if (button == &mtcButton)
    {
        if (sequence->isMidiInputOpen())
            sequence->closeMidiInput();
        else
            sequence->openMidiInput();
    }
    else if (button == &audioButton)
    {
        chooseAudioFile();
    }
}

void CSequenceEditor::comboBoxChanged (juce::ComboBox* box)
{
    if (box != &midiInputBox || sequence == nullptr)
        return;

    // Id 0 means nothing selected, which stores an empty input name.
    const auto chosen = midiInputBox.getSelectedId() > 0 ? midiInputBox.getText() : juce::String();
    // The show counts as changed only when the stored name really changes.
    if (chosen != sequence->getMidiInputName())
    {
        sequence->setMidiInputName (chosen);
        CEngine::getInstance()->setChanged (true);
    }
    // The operator arms again with the new input.
    if (sequence->isMidiInputOpen())
        sequence->stop();
}

void CSequenceEditor::chooseAudioFile()
{
    auto* settings = CSettings::getInstance();
    const auto defaultFolder = juce::File::getSpecialLocation (juce::File::userMusicDirectory).getFullPathName();
    const juce::File folder (settings->getValue ("audioFolder", defaultFolder));

    // Only what the audio engine can read here is offered.
    auto& formats = CAudioEngine::getInstance()->getFormatManager();
    const auto patterns = formats.getWildcardForAllFormats();
    const auto title = juce::translate ("Set Audio Track");

    auto& chooser = audioFileChooser();
    const auto file = chooser ? chooser (title, folder, patterns) : chooseWithNativeDialog (title, folder, patterns);
    // On cancel, a refusal waiting from the name check is the only thing shown. The sequence is
    // checked only after this.
    if (file == juce::File())
    {
        if (const auto refusal = CDialogNameNotText::takeRefusal(); refusal.isNotEmpty())
            showMessage ("Error", refusal);
        return;
    }
    if (sequence == nullptr)
        return;

    // The folder is stored before the format check, so the next choice opens there even if this
    // file is refused.
    settings->setValue ("audioFolder", file.getParentDirectory().getFullPathName());

    if (formats.findFormatForFileExtension (file.getFileExtension()) == nullptr)
    {
        // M4A among others: no decoder for it on this system, so the sequence keeps the track it has.
        juce::StringArray kinds;
        for (auto* format : formats)
            kinds.add (format->getFormatName());
        // substring (1) drops the dot, so ".m4a" reads as "M4A".
        showMessage ("Error", file.getFileExtension().substring (1).toUpperCase()
                                  + " sound tracks cannot be played on this system. Use one of these kinds: "
                                  + kinds.joinIntoString (", ") + ".");
        return;
    }

    sequence->setAudioFile (file.getFullPathName());
    // The format exists but the file itself failed, and the sequence's own error text says why.
    if (! sequence->hasSoundTrack())
        showMessage ("Error", sequence->getSoundTrackError());

    // Gives the track view the sequence again so it shows the new sound track.
    track->setSequence (sequence);
}

void CSequenceEditor::showMessage (const juce::String& title, const juce::String& message)
{
    // An empty text shows nothing. That covers a sound track error with no text.
    if (message.isEmpty())
        return;
    if (auto& handler = messageHandler())
        handler (title, message);
    else
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::NoIcon, title, message);
}
