#pragma once

#include "CPanelContentView.h"
#include "CSequenceTrack.h"

#include <functional>

// The panel in which the operator plays, records and edits one sequence: transport and set-up buttons
// across the top, the sequence's timeline below them in a sideways scrolling viewport.
class CSequenceEditor : public CPanelContentView,
                        public juce::Button::Listener,
                        public juce::ComboBox::Listener,
                        public juce::ChangeListener
{
public:
    // Asks for a sound-track file to open; returns the empty file when cancelled. Tests answer it.
    using AudioFileChooser = std::function<juce::File (const juce::String& title, const juce::File& startFolder,
                                                       const juce::String& patterns)>;
    // Tells the operator why something could not be done. Tests read it.
    using MessageHandler = std::function<void (const juce::String& title, const juce::String& message)>;

    CSequenceEditor();
    ~CSequenceEditor() override;

    // Empty handlers restore the native file chooser and the message box.
    static void setAudioFileChooser (AudioFileChooser chooser);
    static void setMessageHandler (MessageHandler handler);

    juce::StringArray getOptions() override;
    void refresh() override;
    juce::String getType() override { return "sequenceeditor"; }
    void changeMessage (CChangeBroadcaster* source, const juce::String message) override;

    CSequence* getSequence() const { return sequence.get(); }
    CSequenceTrack& getTrack() { return *track; }

    void resized() override;
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* box) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

private:
    void chooseAudioFile();
    void showMessage (const juce::String& title, const juce::String& message);
    void stopListening();

    juce::WeakReference<CSequence> sequence;
    juce::ChangeBroadcaster* listenedTo = nullptr;
    CSequenceTrack* track = nullptr; // owned by the viewport
    juce::Viewport viewport;
    juce::TextButton playButton, stopButton, audioButton, mtcButton;
    juce::ToggleButton recButton { "Rec" };
    juce::ComboBox midiInputBox;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CSequenceEditor)
};
