/*
 * Plays a timeline of recorded executer button and fader events against a clock that is either the
 * transport of a sound track or incoming MIDI time code, and records new events from the operator.
 * While the transport plays, a timer calls update. MIDI messages arriving on the driver thread are
 * posted to the message thread, decoded into a time and applied through setCurrentTime, which
 * calls update. update fires each event once in time order, tracked by lastFired, and advances
 * timed fader moves through activeFaderEvents. Recording collects events in recordedEvents, with
 * one open fader move per executer, and stop merges them into events; the sound track goes from a
 * reader source into the transport, and the source player registered with the audio engine plays
 * it through guard.
 */
#include "CSequence.h"

#include "CEngine.h"
#include "CExecuter.h"
#include "CMidiInputDevices.h"
#include "CProjectPaths.h"
#include "JSONNumbers.h"

namespace
{
// Machine-control command bytes that handleTimeCode maps to play and pause.
constexpr int mmcPlay = 2;
constexpr int mmcPause = 9;
// Sound-track files outside these limits are refused: the read-ahead buffer holds one second of samples.
constexpr double minSampleRate = 1000.0;
constexpr double maxSampleRate = 768000.0;
// The start of a new sound track is decoded once to catch files that decode to noise.
constexpr double checkedSeconds = 10.0;

// JUCE's MP3 decoder finds frames in any data; a real MP3 file begins with a tag or a frame header.
bool looksLikeMP3 (const juce::File& file)
{
    // A file that cannot be opened, or has fewer than four readable bytes, counts as not MP3.
    juce::uint8 head[4] {};
    juce::FileInputStream in (file);
    if (! in.openedOk() || in.read (head, 4) != 4)
        return false;
    if (head[0] == 'I' && head[1] == 'D' && head[2] == '3')
        return true;

    // An MPEG audio frame header starts with eleven set sync bits; the fields below are that
    // header's version, layer, bitrate index and sample-rate index, and each reserved or invalid
    // code is refused.
    const bool sync = head[0] == 0xff && (head[1] & 0xe0) == 0xe0;
    const int version = (head[1] >> 3) & 3, layer = (head[1] >> 1) & 3;
    const int bitrate = head[2] >> 4, rate = (head[2] >> 2) & 3;
    return sync && version != 1 && layer != 0 && bitrate != 15 && rate != 3;
}
} // namespace

CSequence::CSequence (int sequenceID, const juce::String& sequenceName)
{
    id = sequenceID;
    name = sequenceName;
    // selfReference lets callbacks posted from the MIDI thread find out whether the sequence still
    // exists when they run.
    selfReference = this;
}

CSequence::CSequence (int sequenceID, const juce::var& json)
    : CSequence (sequenceID, juce::String())
{
    fromJSON (json);
}

CSequence::~CSequence()
{
    // Closing the input first waits for its driver thread, so no callback runs into a half-destroyed object.
    closeMidiInput();
    stopTimer();
    if (recording)
        setRecording (false);

    // The track is detached, the player is taken off the device, and then its source is cleared,
    // in that order, before the members they point at are destroyed.
    detachSoundTrack();
    if (auto* audio = CAudioEngine::getInstanceWithoutCreating())
    {
        audio->getDeviceManager().removeAudioCallback (&sourcePlayer);
        audio->removeClient (this);
    }
    sourcePlayer.setSource (nullptr);

    activeFaderEvents.clear();
    openFaderEvents.clear();
    // Clearing the master reference turns every weak reference to this sequence null, including
    // the one the posted time-code callbacks hold.
    masterReference.clear();
}

// ---------------------------------------------------------------------------------------------------------
// Transport

bool CSequence::isPlaying() const
{
    return isOnTimeCode() ? timeCodeRunning : transport.isPlaying();
}

double CSequence::getCurrentTime() const
{
    return isOnTimeCode() ? timeCodeTime : transport.getCurrentPosition();
}

void CSequence::setCurrentTime (double seconds)
{
    // Non-finite times are ignored and negative ones become 0. In time code mode the new time is
    // applied at once through update; in transport mode the timer's next update picks it up.
    if (! std::isfinite (seconds))
        return;
    seconds = juce::jmax (0.0, seconds);

    if (isOnTimeCode())
    {
        timeCodeTime = seconds;
        update();
    }
    else
    {
        transport.setPosition (seconds);
    }
}

double CSequence::getEventSpan() const
{
    // Without a sound track the timeline ends ten seconds after the last event, or lasts a minute
    // when there are none; a last event at 50 s gives 60 s.
    return events.isEmpty() ? 60.0 : events.getLast()->time + 10.0;
}

double CSequence::getLength() const
{
    // On time code the length is the event span; otherwise it is the decoded track length, which
    // is 0 without a track.
    if (isOnTimeCode())
        return getEventSpan();
    return soundTrackLength;
}

double CSequence::getTimelineLength() const
{
    const double length = getLength();
    // A sequence whose length is 0 still gets a timeline to draw its events on.
    return length > 0.0 ? length : getEventSpan();
}

void CSequence::play()
{
    if (isOnTimeCode())
    {
        timeCodeRunning = true;
    }
    else
    {
        // Each start picks up the audio engine's current level. Only transport mode starts the
        // timer that drives update; on time code the incoming frames drive it.
        if (auto* audio = CAudioEngine::getInstanceWithoutCreating())
            sourcePlayer.setGain (audio->getLinearGain());
        transport.start();
        startTimer (stepPeriodMs);
    }
    sendChangeMessage();
}

void CSequence::pause()
{
    if (isOnTimeCode())
    {
        timeCodeRunning = false;
    }
    else
    {
        stopTransport();
        stopTimer();
    }
    sendChangeMessage();
}

void CSequence::rewind()
{
    // A lastFired of -1 lets every event fire again from the start. No change message is sent
    // here; stop sends one.
    lastFired = -1;
    if (isOnTimeCode())
        timeCodeTime = 0.0;
    else
        transport.setPosition (0.0);
}

void CSequence::stop()
{
    pause();
    // Besides pausing, stop closes the time-code input and ends recording. The recorded events are
    // then moved into events, which takes ownership without deleting them, and sorted so that
    // events at equal times keep their order. The show is marked changed only when something was
    // recorded.
    closeMidiInput();
    activeFaderEvents.clearQuick();
    rewind();
    setRecording (false);

    if (! recordedEvents.isEmpty())
    {
        while (! recordedEvents.isEmpty())
            events.add (recordedEvents.removeAndReturn (recordedEvents.size() - 1));

        CSequenceEvent comparator;
        events.sort (comparator, true);
        CEngine::getInstance()->setChanged (true);
    }
    sendChangeMessage();
}

void CSequence::timerCallback()
{
    update();
}

// ---------------------------------------------------------------------------------------------------------
// Playback

void CSequence::update()
{
    if (! isPlaying())
        return;

    const double t = getCurrentTime();

    // Events before the last fired one are never visited again, whatever the clock does.
    for (int i = lastFired + 1; i < events.size(); ++i)
    {
        auto* event = events.getUnchecked (i);
        if (event->time > t)
            break;
        lastFired = i;
        fireEvent (*event);
    }

    // Fader moves started by this or earlier updates are advanced to time t after the new events
    // have fired.
    replayFaderEvents (t);
}

void CSequence::fireEvent (CSequenceEvent& event)
{
    auto executer = CEngine::getInstance()->getExecuter (event.executerID);
    if (executer == nullptr)
        return;

    if (event.argument > 0.0f)
        executer->releaseButton (event.buttonMode, true);
    else
        executer->pressButton (event.buttonMode, true);

    // A fader mode of 0 means the event carries only a button action.
    if (event.faderMode == 0)
        return;

    // A plain event sets its argument at once. A recorded move with timed values is replayed over
    // time by replayFaderEvents, starting from its first value; addIfNotAlreadyThere keeps an
    // event that fires twice from being listed twice.
    if (event.timedValues.isEmpty())
    {
        setExecuterFader (event.executerID, event.argument, event.faderMode);
    }
    else
    {
        event.lastApplied = -1;
        activeFaderEvents.addIfNotAlreadyThere (&event);
    }
}

void CSequence::setExecuterFader (int executerID, float value, int faderMode)
{
    if (auto executer = CEngine::getInstance()->getExecuter (executerID))
        executer->setFader (value, faderMode, false, true);
}

void CSequence::replayFaderEvents (double t)
{
    for (int i = 0; i < activeFaderEvents.size();)
    {
        auto* event = activeFaderEvents.getUnchecked (i);

        // An event whose executer has gone stays in the list untouched until it is removed or the
        // executer is back.
        if (CEngine::getInstance()->getExecuter (event->executerID) == nullptr)
        {
            ++i;
            continue;
        }

        if (t >= event->time && t < event->time + event->getDuration())
        {
            const double r = t - event->time;
            // Each timed value whose offset has been reached since the last applied one is sent,
            // so a late update catches up on the values it skipped. Example: offsets 0, 0.1 and
            // 0.2 with r = 0.15 and lastApplied 0 send the 0.1 value and leave lastApplied at 1.
            for (int v = event->lastApplied + 1; v < event->timedValues.size(); ++v)
            {
                const auto timed = event->timedValues.getReference (v);
                if (timed.offset > r)
                    continue;
                setExecuterFader (event->executerID, timed.value, event->faderMode);
                event->lastApplied = v;
            }
            ++i;
            continue;
        }

        // Past its end, or the clock went back before its start: the move ends at its final value.
        setExecuterFader (event->executerID, event->argument, event->faderMode);
        event->lastApplied = -1;
        activeFaderEvents.remove (i);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Events

void CSequence::insertSorted (juce::OwnedArray<CSequenceEvent>& list, CSequenceEvent* event)
{
    // A default-constructed CSequenceEvent serves as the comparator, as in every sort of events
    // here.
    CSequenceEvent comparator;
    list.addSorted (comparator, event);
}

void CSequence::addEvent (CSequenceEvent* event)
{
    if (event == nullptr)
        return;

    CSequenceEvent comparator;
    // Example: with indices 0 to 3 fired, an event inserted at index 2 moves the last fired one to
    // index 4, so lastFired becomes 4.
    const int index = events.addSorted (comparator, event);
    // An event placed before the playhead counts as passed, so the one fired last does not fire again.
    if (index <= lastFired)
        ++lastFired;

    sendChangeMessage();
    CEngine::getInstance()->setChanged (true);
}

void CSequence::removeEvent (CSequenceEvent* event)
{
    if (event == nullptr)
        return;

    // The event is taken out of both fader lists first so that neither keeps a pointer to it once
    // it is deleted. The map loop stops right after its one removal, because the map has just been
    // changed while iterating.
    activeFaderEvents.removeAllInstancesOf (event);
    for (juce::HashMap<int, CSequenceEvent*>::Iterator it (openFaderEvents); it.next();)
    {
        if (it.getValue() == event)
        {
            openFaderEvents.remove (it.getKey());
            break;
        }
    }

    const int index = events.indexOf (event);
    if (index >= 0)
    {
        if (index <= lastFired)
            --lastFired;
        events.remove (index);
    }
    else
    {
        // An event not on the timeline is looked for among the recorded ones, and removeObject
        // deletes it there.
        recordedEvents.removeObject (event);
    }

    sendChangeMessage();
    CEngine::getInstance()->setChanged (true);
}

void CSequence::moveEvent (CSequenceEvent* event, double newTime)
{
    if (event == nullptr || ! std::isfinite (newTime))
        return;

    CSequenceEvent comparator;
    const int index = events.indexOf (event);
    if (index >= 0)
    {
        // Passing false keeps the event alive while it is re-inserted at its new time. lastFired
        // moves down for the removal and up for the insert, so fired events stay fired; for
        // example, lastFired 5 with the event moved from index 2 to index 7 gives 4.
        events.remove (index, false);
        if (index <= lastFired)
            --lastFired;
        event->time = newTime;
        if (events.addSorted (comparator, event) <= lastFired)
            ++lastFired;
    }
    else if (recordedEvents.contains (event))
    {
        recordedEvents.removeObject (event, false);
        event->time = newTime;
        recordedEvents.addSorted (comparator, event);
    }
    else
    {
        // An event in neither list is left alone and the show is not marked changed.
        return;
    }

    CEngine::getInstance()->setChanged (true);
}

juce::Array<juce::WeakReference<CSequenceEvent>> CSequence::getEvents() const
{
    // Weak references let a caller holding the list notice events that are deleted afterwards.
    juce::Array<juce::WeakReference<CSequenceEvent>> list;
    for (auto* event : events)
        list.add (event);
    return list;
}

juce::Array<juce::WeakReference<CSequenceEvent>> CSequence::getRecordedEvents() const
{
    juce::Array<juce::WeakReference<CSequenceEvent>> list;
    for (auto* event : recordedEvents)
        list.add (event);
    return list;
}

// ---------------------------------------------------------------------------------------------------------
// Sound track

void CSequence::setAudioFile (const juce::String& path)
{
    // An empty path changes nothing, and setting the same file again keeps the loaded track.
    if (path.isEmpty())
        return;

    const juce::File file (path);
    if (file == audioFile && hasSoundTrack())
        return;

    // Unlike the other calls here, getInstance creates the audio engine when it is needed, because
    // the track needs the engine's format manager and device.
    auto* audio = CAudioEngine::getInstance();

    // From here on the old track is gone and the show counts as changed even when the new file
    // fails. Each failure below leaves an error for the view and sends a change message.
    detachSoundTrack();
    audioFile = file;
    soundTrackError = {};
    soundTrackLength = 0.0;
    CEngine::getInstance()->setChanged (true);

    if (! file.existsAsFile())
    {
        soundTrackError = "The sound track " + file.getFileName() + " was not found.";
        sendChangeMessage();
        return;
    }

    // Devices and pipes report no size; reading them could block or never end.
    if (file.getSize() <= 0)
    {
        soundTrackError = "The sound track " + file.getFileName() + " is empty.";
        sendChangeMessage();
        return;
    }

    std::unique_ptr<juce::AudioFormatReader> reader (audio->getFormatManager().createReaderFor (file));
    // A reader that the MP3 decoder made for a file without an MP3 start is dropped, and the file
    // is refused like an unreadable one.
    if (reader != nullptr && reader->getFormatName() == "MP3 file" && ! looksLikeMP3 (file))
        reader.reset();
    if (reader == nullptr)
    {
        soundTrackError = "The sound track " + file.getFileName() + " is not in a format that can be read.";
        sendChangeMessage();
        return;
    }

    // A header with nonsense in it must not size the read-ahead buffer or the resampler.
    if (! (reader->sampleRate >= minSampleRate && reader->sampleRate <= maxSampleRate)
        || reader->numChannels == 0 || reader->lengthInSamples <= 0)
    {
        soundTrackError = "The sound track " + file.getFileName() + " holds no sound that can be played.";
        sendChangeMessage();
        return;
    }

    // Only the first checkedSeconds of the track are decoded for this check.
    if (! CSoundTrackGuard::startsWithSound (*reader, checkedSeconds))
    {
        soundTrackError = "The sound track " + file.getFileName() + " holds corrupt data.";
        sendChangeMessage();
        return;
    }

    // For example, 441000 samples at 44100 Hz give 10 s. The reader source takes ownership of the
    // released reader.
    soundTrackLength = (double) reader->lengthInSamples / reader->sampleRate;
    readerSource = std::make_unique<juce::AudioFormatReaderSource> (reader.release(), true);
    attachSoundTrack();

    // The sequence joins the audio engine and device only once; audioEngineClosing resets
    // playerAdded so that a later track joins again.
    if (! playerAdded)
    {
        audio->addClient (this);
        audio->getDeviceManager().addAudioCallback (&sourcePlayer);
        playerAdded = true;
    }
    sourcePlayer.setGain (audio->getLinearGain());
    sourcePlayer.setSource (&guard);
    sendChangeMessage();
}

void CSequence::attachSoundTrack()
{
    auto* audio = CAudioEngine::getInstanceWithoutCreating();
    if (readerSource == nullptr || audio == nullptr)
        return;

    const double rate = readerSource->getAudioFormatReader()->sampleRate;
    // The read-ahead buffer holds one second of samples at the file's rate and is filled on the
    // engine's loading thread. The file's rate is also passed for rate correction, and at most two
    // channels are read.
    transport.setSource (readerSource.get(), (int) rate, &audio->getLoadingThread(), rate, 2);
}

void CSequence::detachSoundTrack()
{
    stopTransport();
    // The transport lets go of the source before the reader source it points at is destroyed.
    transport.setSource (nullptr);
    readerSource.reset();
}

void CSequence::stopTransport()
{
    if (! transport.isPlaying())
        return;

    auto* audio = CAudioEngine::getInstanceWithoutCreating();
    auto* device = audio != nullptr ? audio->getDeviceManager().getCurrentAudioDevice() : nullptr;
    if (device != nullptr && device->isPlaying())
    {
        transport.stop();
        return;
    }

    // Nothing pulls the transport, so its stop would wait a second for a callback that never comes.
    // Attaching the track again stops it at once; the position is kept.
    const auto position = transport.getNextReadPosition();
    attachSoundTrack();
    transport.setNextReadPosition (position);
}

void CSequence::audioEngineClosing()
{
    // Runs when the audio engine shuts down. Everything tied to its device and loading thread is
    // released, and playerAdded is reset so that the next setAudioFile registers again.
    stopTimer();
    detachSoundTrack();
    sourcePlayer.setSource (nullptr);
    playerAdded = false;
}

// ---------------------------------------------------------------------------------------------------------
// Time code

float CSequence::getFrameRate (int rateCode)
{
    // Time-code rate codes: 0 is 24, 1 is 25 and 2 is 29.97 frames per second, while 3 or any
    // other code is 30.
    switch (rateCode)
    {
        case 0: return 24.0f;
        case 1: return 25.0f;
        case 2: return 29.97f;
        default: return 30.0f;
    }
}

void CSequence::activate()
{
    openMidiInput();
}

bool CSequence::openMidiInput()
{
    // stop ends playback and recording, merges recorded events and closes any open input before
    // the new one is opened. Device names match ignoring case, and a name that is not found leaves
    // the sequence following its sound track.
    stop();
    midiInputError = {};

    if (midiInputName.isEmpty())
    {
        midiInputError = "No MIDI input is chosen for time code.";
        return false;
    }

    for (const auto& deviceName : CMidiInputDevices::getNames())
    {
        if (! deviceName.equalsIgnoreCase (midiInputName))
            continue;

        auto port = CMidiInputDevices::open (deviceName, *this);
        if (port == nullptr)
        {
            midiInputError = "The MIDI input " + deviceName + " could not be opened.";
            return false;
        }

        midiInput = std::move (port);
        timeCodeRunning = false;
        timeCodeTime = 0.0;
        // Each opening starts with a clean time and no quarter frames. It also gets a new nonzero
        // generation, so time code posted from an earlier opening is dropped.
        std::fill (std::begin (quarterFrameReceived), std::end (quarterFrameReceived), false);
        openDevice.store (midiInput->getDevice());
        openGeneration.store (++generationCounter);
        midiInput->start();
        sendChangeMessage();
        return true;
    }

    midiInputError = "The MIDI input " + midiInputName + " was not found; the sequence follows its sound track.";
    return false;
}

void CSequence::closeMidiInput()
{
    if (midiInput == nullptr)
        return;

    // Generation 0 is stored before the driver stops. Messages arriving meanwhile are dropped in
    // the MIDI callback, and any already posted are dropped on the message thread.
    openGeneration.store (0);
    midiInput->stop();
    midiInput.reset();
    openDevice.store (nullptr);
    timeCodeRunning = false;
    sendChangeMessage();
}

void CSequence::handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message)
{
    // This runs on the MIDI driver thread, so only atomics are read here. Messages from another
    // device are ignored, and so is everything but quarter frames (F1) and system exclusive (F0).
    const int generation = openGeneration.load();
    if (generation == 0 || (source != nullptr && source != openDevice.load()))
        return;

    const auto* data = message.getRawData();
    const int size = message.getRawDataSize();
    if (data == nullptr || size < 2 || (data[0] != 0xf0 && data[0] != 0xf1))
        return;

    // The model belongs to the message thread: time code is handled there, in arrival order.
    juce::MessageManager::callAsync ([self = selfReference, message, generation]
    {
        if (auto* sequence = self.get())
            sequence->handleTimeCode (message, generation);
    });
}

void CSequence::handleTimeCode (const juce::MidiMessage& message, int generation)
{
    if (generation != openGeneration.load())
        return;

    const auto* data = message.getRawData();
    const int size = message.getRawDataSize();

    if (size >= 2 && data[0] == 0xf1)
    {
        // A quarter frame carries its piece number in the high nibble and four bits of time in the
        // low nibble. A time is set only once all eight pieces have arrived, and then the pieces
        // start over.
        const int piece = data[1] >> 4;
        if (piece > 7)
            return;

        quarterFramePieces[piece] = (juce::uint8) (data[1] & 0x0f);
        quarterFrameReceived[piece] = true;
        if (std::find (std::begin (quarterFrameReceived), std::end (quarterFrameReceived), false)
            != std::end (quarterFrameReceived))
            return;

        std::fill (std::begin (quarterFrameReceived), std::end (quarterFrameReceived), false);
        const auto* p = quarterFramePieces;
        const int rateCode = p[7] >> 1;
        // Piece 7 holds the high bit of the hour and, above it, the rate code. Example: pieces 0
        // to 7 of 12, 0, 14, 1, 0, 0, 1, 2 give frame 12, second 30, minute 0, hour 1 and rate
        // code 1.
        const int hours = (p[7] & 1) * 16 + p[6];
        // Quarter frames keep time running, so they start playback; full frames only locate.
        setTimeCode (hours, p[5] * 16 + p[4], p[3] * 16 + p[2], p[1] * 16 + p[0], rateCode, true);
        std::fill (std::begin (quarterFramePieces), std::end (quarterFramePieces), (juce::uint8) 0);
        return;
    }

    if (size < 5 || data[0] != 0xf0 || data[1] != 0x7f)
        return;

    // Full frame: F0 7F dev 01 01 hr mn sc fr F7, the rate code in bits 5 and 6 of the hour byte.
    if (data[3] == 0x01 && data[4] == 0x01)
    {
        if (size < 9)
            return;
        // The hour keeps five bits; the other fields keep seven.
        setTimeCode (data[5] & 0x1f, data[6] & 0x7f, data[7] & 0x7f, data[8] & 0x7f, (data[5] >> 5) & 0x03, false);
        return;
    }

    // Machine control: F0 7F dev 06 command F7.
    if (data[3] == 0x06)
    {
        if (data[4] == mmcPlay)
            play();
        else if (data[4] == mmcPause)
            pause();
    }
}

void CSequence::setTimeCode (int hours, int minutes, int seconds, int frames, int rateCode, bool start)
{
    frameRate = getFrameRate (rateCode);

    // Time code 01:00:00:00 is the start of the timeline; hour 0 counts the same as hour 1.
    if (hours >= 1)
        --hours;

    // Example: 01:00:30:12 at 25 frames per second becomes hour 0, so t = 30 + 12 / 25 = 30.48 s.
    const float t = (float) (hours * 3600 + minutes * 60 + seconds) + (float) frames / frameRate;

    if (start)
        play();
    setCurrentTime ((double) t);
}

// ---------------------------------------------------------------------------------------------------------
// Recording

float CSequence::getLaneOfExecuter (int executerID)
{
    // Executers are spread over ten lanes by their last digit, negative ids included: 13 gives 0.3
    // and -3 gives 0.7.
    return (float) ((executerID % 10 + 10) % 10) / 10.0f;
}

void CSequence::setRecording (bool shouldRecord)
{
    recording = shouldRecord;
    auto* engine = CEngine::getInstance();

    if (shouldRecord)
    {
        // Only one sequence records at a time. Starting here ends recording on every other
        // sequence before this one becomes the engine's recording sequence.
        for (auto& other : engine->getSequences())
            if (other != nullptr && other.get() != this)
                other->setRecording (false);
        engine->setRecordingSequence (this);
    }
    else
    {
        // Ending a recording closes every open fader move, so the next move starts a new event.
        openFaderEvents.clear();
        // Only the sequence that records ends the recording: stopping another one leaves it going.
        if (engine->getRecordingSequence().get() == this)
            engine->setRecordingSequence (nullptr);
    }

    sendChangeMessage();
}

void CSequence::recordButtonEvent (int buttonMode, int executerID, float argument)
{
    // Mode 0 carries no button action, so nothing is recorded. Otherwise the event goes into
    // recordedEvents at the current time, sorted, and joins the timeline at stop.
    if (buttonMode == 0)
        return;

    auto* event = new CSequenceEvent();
    event->time = getCurrentTime();
    event->buttonMode = buttonMode;
    event->executerID = executerID;
    event->argument = argument;
    event->faderMode = 0;
    event->lane = getLaneOfExecuter (executerID);
    insertSorted (recordedEvents, event);
    sendChangeMessage();
}

void CSequence::recordFaderEvent (int faderMode, int executerID, float value)
{
    if (faderMode == 0)
        return;

    const double now = getCurrentTime();

    // While the executer has an open fader event that passes the test against
    // faderEventGapSeconds, the move is added to it as a timed value at its offset from the
    // event's start, and the event's final value follows the fader.
    if (auto* open = openFaderEvents[executerID]; open != nullptr && open->time - now <= faderEventGapSeconds)
    {
        open->timedValues.add ({ now - open->time, value });
        open->argument = value;
        return;
    }

    auto* event = new CSequenceEvent();
    event->time = now;
    event->faderMode = faderMode;
    event->executerID = executerID;
    event->argument = value;
    event->buttonMode = 0;
    event->lane = getLaneOfExecuter (executerID);
    // A new move starts with its value at offset 0 and stays open for the executer until recording
    // ends.
    event->timedValues.add ({ 0.0, value });
    insertSorted (recordedEvents, event);
    openFaderEvents.set (executerID, event);
    sendChangeMessage();
}

// ---------------------------------------------------------------------------------------------------------
// JSON

bool CSequence::fromJSON (const juce::var json)
{
    name = json["name"].toString();
    midiInputName = json["midiInput"].toString();
    // A missing zoom factor reads as 0. The stored audio path is resolved through CProjectPaths
    // before the track is loaded.
    zoomFactor = JSONNumbers::readFloat (json["zoomFactor"], 0.0f);

    const auto audioPath = json["audioFile"].toString();
    if (audioPath.isNotEmpty())
    {
        setAudioFile (CProjectPaths::resolve (audioPath).getFullPathName());
    }

    if (const auto* list = json["events"].getArray())
    {
        for (const auto& item : *list)
        {
            // Entries that are not objects are skipped. After loading, events are sorted once, and
            // events at equal times keep their order.
            if (! item.isObject())
                continue;
            auto* event = new CSequenceEvent();
            event->fromJSON (item);
            events.add (event);
        }
    }

    CSequenceEvent comparator;
    events.sort (comparator, true);
    return true;
}

juce::var CSequence::toJSON()
{
    // A track that was not found is kept as the project stored it: the path is the operator's, and the
    // file may be found again on another machine or once the folder is back.
    const auto audioPath = CProjectPaths::toStoredPath (audioFile);

    // The returned var owns the DynamicObject. Only the timeline's events are saved, not the
    // recorded ones.
    auto* json = new juce::DynamicObject();
    json->setProperty ("name", name);
    json->setProperty ("audioFile", audioPath);
    json->setProperty ("midiInput", midiInputName);
    json->setProperty ("zoomFactor", zoomFactor);

    juce::Array<juce::var> list;
    for (auto* event : events)
        list.add (event->toJSON());
    json->setProperty ("events", list);
    return juce::var (json);
}
