#pragma once

#include "CAudioEngine.h"
#include "CIdentifiedObject.h"
#include "CMidiInputPort.h"
#include "CSequenceEvent.h"
#include "CSoundTrackGuard.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>

// A timeline of executer actions, replayed against a clock: the sound track's position, or MIDI time code
// while a time-code input is open. It also records live executer actions while it is the engine's
// recording sequence. Everything here runs on the message thread; the MIDI handler only posts there.
class CSequence : public CIdentifiedObject,
                  public juce::MidiInputCallback,
                  public juce::ChangeBroadcaster,
                  private juce::Timer,
                  private CAudioEngine::Client
{
public:
    static constexpr int stepPeriodMs = 30;
    // A recorded fader move goes on in the same event unless the clock went back further than this.
    static constexpr double faderEventGapSeconds = 2.0;

    explicit CSequence (int sequenceID = 0, const juce::String& sequenceName = {});
    CSequence (int sequenceID, const char* sequenceName) : CSequence (sequenceID, juce::String (sequenceName)) {}
    // Reads the sequence from its project JSON.
    CSequence (int sequenceID, const juce::var& json);
    ~CSequence() override;

    bool fromJSON (const juce::var json) override;
    juce::var toJSON() override;
    // One playback step: fires the events the clock has passed and replays recorded fader moves.
    void update() override;
    // Stops and opens the time-code input.
    void activate() override;

    // --- transport
    void play();
    void pause();
    void stop();
    void rewind();
    bool isPlaying() const;
    double getCurrentTime() const;
    void setCurrentTime (double seconds);
    double getLength() const;
    // The span a timeline of the sequence shows: its length, or, when that is 0 (no sound track on the
    // audio clock, or one that was not found), the span the time-code clock gives its events.
    double getTimelineLength() const;

    // --- sound track
    // An unreadable file leaves the sequence without a track; the path is kept for the project file and
    // getSoundTrackError says why it does not play.
    void setAudioFile (const juce::String& path);
    juce::File getAudioFile() const { return audioFile; }
    bool hasSoundTrack() const { return readerSource != nullptr; }
    juce::String getSoundTrackError() const { return soundTrackError; }
    // What the audio device pulls; tests pull it themselves.
    juce::AudioSourcePlayer& getSourcePlayer() { return sourcePlayer; }
    const CSoundTrackGuard& getSoundTrackGuard() const { return guard; }

    // --- events
    void addEvent (CSequenceEvent* event);
    void removeEvent (CSequenceEvent* event);
    // Gives an event of this sequence a new time and keeps its list in time order. An event moved before
    // the playhead counts as passed, as an added one does. Sends no change message: the editor moves
    // notes while they are dragged.
    void moveEvent (CSequenceEvent* event, double newTime);
    juce::Array<juce::WeakReference<CSequenceEvent>> getEvents() const;
    // Recorded in the current pass; they join the events when the sequence stops.
    juce::Array<juce::WeakReference<CSequenceEvent>> getRecordedEvents() const;

    float getZoomFactor() const { return zoomFactor; }
    void setZoomFactor (float factor) { zoomFactor = factor; }

    // --- time code
    juce::String getMidiInputName() const { return midiInputName; }
    // Takes effect at the next open.
    void setMidiInputName (const juce::String& newName) { midiInputName = newName; }
    bool openMidiInput();
    void closeMidiInput();
    bool isMidiInputOpen() const { return midiInput != nullptr; }
    juce::String getMidiInputError() const { return midiInputError; }
    // Called on the MIDI driver's thread; a null source counts as the open input.
    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override;
    static float getFrameRate (int rateCode);

    // --- recording
    void setRecording (bool shouldRecord);
    bool isRecording() const { return recording; }
    void recordButtonEvent (int buttonMode, int executerID, float argument);
    void recordFaderEvent (int faderMode, int executerID, float value);
    // The editor lane of a recorded event: (id mod 10) / 10 of the packed executer id.
    static float getLaneOfExecuter (int executerID);

private:
    void timerCallback() override;
    void audioEngineClosing() override;

    bool isOnTimeCode() const { return midiInput != nullptr; }
    double getEventSpan() const;
    void fireEvent (CSequenceEvent& event);
    void replayFaderEvents (double t);
    void setExecuterFader (int executerID, float value, int faderMode);
    void insertSorted (juce::OwnedArray<CSequenceEvent>& list, CSequenceEvent* event);

    void attachSoundTrack();
    void detachSoundTrack();
    void stopTransport();

    void handleTimeCode (const juce::MidiMessage& message, int generation);
    void setTimeCode (int hours, int minutes, int seconds, int frames, int rateCode, bool start);

    float zoomFactor = 50.0f;
    juce::String midiInputName;
    juce::OwnedArray<CSequenceEvent> recordedEvents;
    juce::OwnedArray<CSequenceEvent> events;
    juce::HashMap<int, CSequenceEvent*> openFaderEvents { 101 };
    juce::Array<CSequenceEvent*> activeFaderEvents;

    juce::File audioFile;
    juce::String soundTrackError;
    double soundTrackLength = 0.0;
    std::unique_ptr<CMidiInputPort> midiInput;
    juce::String midiInputError;
    juce::AudioSourcePlayer sourcePlayer;
    juce::AudioTransportSource transport;
    CSoundTrackGuard guard { transport };
    std::unique_ptr<juce::AudioFormatReaderSource> readerSource;
    bool playerAdded = false;

    bool recording = false;
    bool timeCodeRunning = false;
    int lastFired = -1;
    float frameRate = 30.0f;
    juce::uint8 quarterFramePieces[8] {};
    bool quarterFrameReceived[8] {};
    double timeCodeTime = 0.0;

    // What the MIDI thread may read: the open device and the number of the current opening (0: closed),
    // so that messages posted before a close are dropped.
    std::atomic<juce::MidiInput*> openDevice { nullptr };
    std::atomic<int> openGeneration { 0 };
    int generationCounter = 0;
    // Made on the message thread at construction, so the MIDI thread only ever copies it.
    juce::WeakReference<CSequence> selfReference;

    JUCE_DECLARE_WEAK_REFERENCEABLE (CSequence)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CSequence)
};
