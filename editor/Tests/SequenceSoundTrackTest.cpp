/*
 * Checks how a sequence takes up a sound-track file. setAudioFile either reads the file, giving a
 * length and a playable source, or keeps the path with an error that names it and leaves no track.
 * Helpers build unreadable inputs byte by byte from seeded random data, so every run sees the same
 * bytes. Further tests cover JSON round trips with paths relative to the show's folder, a guard
 * that silences sample values no real sound gives, and a device thread pulling audio while the
 * main thread drives and swaps the track.
 */
#include "CProjectPaths.h"
#include "CSettings.h"
#include "SequenceRig.h"

#include <atomic>
#include <thread>

using juce::String;

namespace
{
class SequenceSoundTrack : public SequenceRig
{
protected:
    void TearDown() override
    {
        // The JSON test stores the show's folder in the settings; removing it here keeps it out of
        // later tests.
        CSettings::getInstance()->removeValue ("projectFolder");
        SequenceRig::TearDown();
    }

    static juce::MemoryBlock randomBytes (int size, juce::int64 seed)
    {
        // A fixed seed makes the bytes, and so each case's outcome, repeat from run to run.
        juce::Random random (seed);
        juce::MemoryBlock bytes ((size_t) size);
        random.fillBitsRandomly (bytes.getData(), bytes.getSize());
        return bytes;
    }

    // MPEG-1 layer III frame headers (128 kbit/s, 44.1 kHz) each followed by junk: JUCE's decoder reads
    // these as frames and turns them into noise far beyond full scale.
    static juce::MemoryBlock mp3FramesOfJunk (juce::int64 seed)
    {
        juce::Random random (seed);
        juce::MemoryOutputStream out;
        // Writes 100 frames of 417 bytes each: 4 header bytes plus 413 random ones.
        for (int frame = 0; frame < 100; ++frame)
        {
            const juce::uint8 header[] = { 0xff, 0xfb, 0x90, 0x00 };
            out.write (header, sizeof (header));
            for (int i = 0; i < 413; ++i)
                out.writeByte ((char) random.nextInt (256));
        }
        return out.getMemoryBlock();
    }

    // A WAV file whose header says the given sample rate and channel count, followed by some data.
    static juce::MemoryBlock wavWithHeader (juce::uint32 sampleRate, juce::uint16 channels)
    {
        juce::MemoryOutputStream out;
        // Follows the standard RIFF/WAVE layout. The RIFF size is the 36 header bytes after it
        // plus 400 data bytes, and the data is 200 16-bit PCM samples. Byte rate and block align
        // are derived from the given rate and channel count, so those two values are the only
        // unusual fields.
        out.write ("RIFF", 4);
        out.writeInt (36 + 400);
        out.write ("WAVEfmt ", 8);
        out.writeInt (16);
        out.writeShort (1);
        out.writeShort ((short) channels);
        out.writeInt ((int) sampleRate);
        out.writeInt ((int) (sampleRate * 2u * channels));
        out.writeShort ((short) (2 * channels));
        out.writeShort (16);
        out.write ("data", 4);
        out.writeInt (400);
        for (int i = 0; i < 200; ++i)
            out.writeShort ((short) (i * 100));
        return out.getMemoryBlock();
    }
};
} // namespace

TEST_F (SequenceSoundTrack, UnreadableFilesLeaveNoTrackAndAReason)
{
    // write is false only for the case whose file is never created, so its path names a missing
    // file.
    struct Case { const char* name; juce::MemoryBlock bytes; bool write; };
    std::vector<Case> cases;
    cases.push_back ({ "missing.wav", {}, false });
    cases.push_back ({ "empty.wav", {}, true });
    cases.push_back ({ "notes.txt", juce::MemoryBlock ("just some text", 14), true });
    cases.push_back ({ "noise.wav", randomBytes (20000, 1), true });
    cases.push_back ({ "noise.mp3", randomBytes (20000, 2), true });
    cases.push_back ({ "noise.flac", randomBytes (20000, 3), true });
    cases.push_back ({ "noise.ogg", randomBytes (20000, 4), true });
    cases.push_back ({ "noise.aif", randomBytes (20000, 5), true });
    cases.push_back ({ "track.m4a", randomBytes (20000, 6), true });
    cases.push_back ({ "zero-rate.wav", wavWithHeader (0, 2), true });
    cases.push_back ({ "absurd-rate.wav", wavWithHeader (0xfffffff0u, 2), true });
    cases.push_back ({ "no-channels.wav", wavWithHeader (44100, 0), true });
    cases.push_back ({ "junk-frames.mp3", mp3FramesOfJunk (7), true });
    cases.push_back ({ "junk-frames-2.mp3", mp3FramesOfJunk (8), true });

    for (auto& c : cases)
    {
        // Sequence 1 is added anew each round and removed at the end, so every case starts from a
        // fresh sequence under the same ID.
        auto& sequence = addSequence (1);
        // A good track first: a bad one afterwards must not keep playing the old one.
        giveSoundTrack (sequence, 1.0, "good.wav");

        // The path is built even for the missing case, since the error and getAudioFile are
        // compared against it.
        auto file = folder.getFolder().getChildFile (c.name);
        if (c.write)
            folder.writeBytes (c.name, c.bytes);

        sequence.setAudioFile (file.getFullPathName());
        EXPECT_FALSE (sequence.hasSoundTrack()) << c.name;
        EXPECT_TRUE (sequence.getSoundTrackError().contains (c.name)) << c.name << ": " << sequence.getSoundTrackError();
        EXPECT_EQ (file, sequence.getAudioFile()) << "the path stays for the project file";
        EXPECT_EQ (0.0, sequence.getLength()) << c.name;

        // Play must neither start nor yield sound: pullBlock returns the block's peak, and 0 means
        // every sample was silent.
        sequence.play();
        EXPECT_FALSE (sequence.isPlaying()) << c.name;
        EXPECT_EQ (0.0f, pullBlock (sequence)) << c.name << " must not play noise";
        sequence.stop();

        engine->removeSequence (1);
    }
}

TEST_F (SequenceSoundTrack, EveryReadableFormatGivesTheTrackItsLength)
{
    for (auto* name : { "a.wav", "a.aif", "a.flac", "a.ogg" })
    {
        auto& sequence = addSequence (1);
        // Each file is 2 s of mono at 48 kHz, unlike giveSoundTrack's 44.1 kHz stereo, so the
        // length has to come from the file's own rate.
        sequence.setAudioFile (folder.write (name, 2.0, 48000.0, 1).getFullPathName());
        EXPECT_TRUE (sequence.hasSoundTrack()) << name << ": " << sequence.getSoundTrackError();
        EXPECT_TRUE (sequence.getSoundTrackError().isEmpty());
        EXPECT_NEAR (2.0, sequence.getLength(), 0.05) << name;
        engine->removeSequence (1);
    }
}

TEST_F (SequenceSoundTrack, TheSameTrackTwiceChangesNothing)
{
    auto& sequence = addSequence (1);
    giveSoundTrack (sequence, 2.0);
    sequence.play();
    runTo (sequence, 0.5);

    // Clearing the changed flag first shows that giving the same path again neither marks the
    // project changed nor stops or moves playback.
    engine->setChanged (false);
    sequence.setAudioFile (sequence.getAudioFile().getFullPathName());
    EXPECT_FALSE (engine->isChanged());
    EXPECT_TRUE (sequence.isPlaying());
    EXPECT_NEAR (0.5, sequence.getCurrentTime(), 0.001);

    // A track that was missing is read once it is there.
    sequence.setAudioFile (folder.getFolder().getChildFile ("later.wav").getFullPathName());
    EXPECT_FALSE (sequence.hasSoundTrack());
    folder.write ("later.wav", 1.0);
    sequence.setAudioFile (folder.getFolder().getChildFile ("later.wav").getFullPathName());
    EXPECT_TRUE (sequence.hasSoundTrack());
    EXPECT_TRUE (engine->isChanged());
}

TEST_F (SequenceSoundTrack, JSONKeepsTheTrackRelativeToTheShowsFolder)
{
    const auto project = folder.getFolder().getChildFile ("show");
    folder.write ("show/audio/song.wav", 1.5);
    // Creates the show file so that the project path points at a real file.
    ASSERT_TRUE (project.getChildFile ("show.dmx").replaceWithText ("{}"));
    CProjectPaths::setProjectFile (project.getChildFile ("show.dmx"));
    // The setting names the show's folder too, as after the show was opened from a dialog.
    CSettings::getInstance()->setValue ("projectFolder", project.getFullPathName());

    auto& sequence = addSequence (3);
    sequence.setName ("Opening");
    sequence.setAudioFile (project.getChildFile ("audio/song.wav").getFullPathName());
    sequence.setMidiInputName ("MTC In");
    sequence.setZoomFactor (75.0f);
    // Events are added at 4.0, 1.0 and 2.5 s, yet the JSON lists them sorted: index 0 is 1.0 and
    // index 2 is 4.0.
    for (double time : { 4.0, 1.0, 2.5 })
    {
        auto* event = new CSequenceEvent();
        event->time = time;
        event->executerID = 65537;
        event->buttonMode = 1;
        sequence.addEvent (event);
    }

    const auto json = sequence.toJSON();
    juce::StringArray keys;
    for (const auto& property : json.getDynamicObject()->getProperties())
        keys.add (property.name.toString());
    // The check fixes the key order as well as the set of keys.
    EXPECT_EQ (juce::StringArray ({ "name", "audioFile", "midiInput", "zoomFactor", "events" }), keys);
    EXPECT_EQ (String ("audio/song.wav"), json["audioFile"].toString());
    ASSERT_EQ (3, json["events"].size());
    EXPECT_EQ (1.0, (double) json["events"][0]["time"]);
    EXPECT_EQ (4.0, (double) json["events"][2]["time"]);

    // Another machine with the same layout under another folder finds the file.
    const auto moved = folder.getFolder().getChildFile ("elsewhere");
    // The whole show folder is copied, the project file points into the copy and the setting is
    // removed. That leaves the relative path as the only way to find the track.
    ASSERT_TRUE (project.copyDirectoryTo (moved));
    CProjectPaths::setProjectFile (moved.getChildFile ("show.dmx"));
    CSettings::getInstance()->removeValue ("projectFolder");

    // The copy is built from JSON written to text and parsed again, as a saved and reopened show
    // would be.
    CSequence copy (4, juce::JSON::parse (juce::JSON::toString (json)));
    EXPECT_EQ (String ("Opening"), copy.getName());
    EXPECT_EQ (String ("MTC In"), copy.getMidiInputName());
    EXPECT_EQ (75.0f, copy.getZoomFactor());
    EXPECT_TRUE (copy.hasSoundTrack()) << copy.getSoundTrackError();
    EXPECT_EQ (moved.getChildFile ("audio/song.wav"), copy.getAudioFile());
    ASSERT_EQ (3, copy.getEvents().size());
    EXPECT_EQ (2.5, copy.getEvents()[1]->time);

    // A track that shares no top folder with the show's is kept by its full path.
    CProjectPaths::setProjectFile (juce::File ("/nonexistent-tavlo-project/show.dmx"));
    EXPECT_EQ (copy.getAudioFile().getFullPathName(), copy.toJSON()["audioFile"].toString());
}

TEST_F (SequenceSoundTrack, ReadingSortsEventsAndSkipsWhatIsNoEvent)
{
    // The events array mixes objects with a number, a string and null. Only the three objects
    // become events, sorted to 1, 2 and 3 s. A zoom given as text reads as 0, and an empty
    // audioFile leaves no track and no error.
    CSequence sequence (1, juce::JSON::parse (R"({"name":"S","events":[{"time":3},7,"x",{"time":1},null,{"time":2}],
                                                  "audioFile":"", "zoomFactor":"wide"})"));
    ASSERT_EQ (3, sequence.getEvents().size());
    EXPECT_EQ (1.0, sequence.getEvents()[0]->time);
    EXPECT_EQ (3.0, sequence.getEvents()[2]->time);
    EXPECT_EQ (0.0f, sequence.getZoomFactor());
    EXPECT_FALSE (sequence.hasSoundTrack());
    EXPECT_TRUE (sequence.getSoundTrackError().isEmpty());

    CSequence fresh (2, "Fresh");
    // A new sequence defaults to zoom 50 and writes an empty audioFile string.
    EXPECT_EQ (50.0f, fresh.getZoomFactor());
    EXPECT_EQ (String(), fresh.toJSON()["audioFile"].toString());
}

TEST_F (SequenceSoundTrack, SamplesThatAreNoSoundGoOutAsSilence)
{
    // 32-bit float WAV: sound at first, then values no decoder of real sound gives, then sound again.
    constexpr double rate = 8000.0;
    // 12 s at 8 kHz, all 0.25, except samples 84000 to 87999 (10.5 to 11 s), which alternate
    // between 1e6 and NaN.
    std::vector<float> samples ((size_t) (12 * rate), 0.25f);
    for (size_t i = (size_t) (10.5 * rate); i < (size_t) (11 * rate); ++i)
        samples[i] = (i % 2 == 0) ? 1.0e6f : std::numeric_limits<float>::quiet_NaN();

    auto& sequence = addSequence (1);
    sequence.setAudioFile (folder.writeFloatWav ("late-junk.wav", rate, samples).getFullPathName());
    ASSERT_TRUE (sequence.hasSoundTrack()) << "the first seconds are sound: " << sequence.getSoundTrackError();
    // The player runs at 44.1 kHz while the file is at 8 kHz, so the source resamples.
    sequence.getSourcePlayer().prepareToPlay (sampleRate, blockSize);

    sequence.play();
    // Seeking to 10.0 s puts half a second of sound before the junk, so the first check hears the
    // normal 0.25 level.
    sequence.setCurrentTime (10.0);
    float heard = 0.0f;
    for (int i = 0; i < 200 && heard < 0.2f; ++i)
        heard = pullBlock (sequence);
    EXPECT_NEAR (0.25f, heard, 0.03f); // the resampler may ring a little where reading ahead began

    // At 10.55 s the playhead is inside the junk. Thirty 10 ms blocks reach about 10.85 s, still
    // before the junk ends at 11 s, so every block must come out silent and the guard must count
    // silenced blocks.
    runTo (sequence, 10.55);
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ (0.0f, pullBlock (sequence)) << "block " << i;
    EXPECT_GT (sequence.getSoundTrackGuard().getSilencedBlocks(), 0);

    // A file that is junk from its start is refused outright.
    std::vector<float> junk ((size_t) rate, 1.0e9f);
    sequence.setAudioFile (folder.writeFloatWav ("junk.wav", rate, junk).getFullPathName());
    EXPECT_FALSE (sequence.hasSoundTrack());
    EXPECT_TRUE (sequence.getSoundTrackError().contains ("corrupt"));
}

TEST_F (SequenceSoundTrack, TheDeviceThreadPullsSafelyWhileTheTrackIsDrivenAndSwapped)
{
    // The device pulls on a thread of its own while this thread plays, seeks, pauses, stops and swaps
    // the track, as an operator does during playback (run under ThreadSanitizer). Clean files never
    // reach the guard as anything but sound.
    auto& sequence = addSequence (1);
    giveSoundTrack (sequence, 3.0);
    const auto first = sequence.getAudioFile().getFullPathName();
    const auto second = folder.write ("second.wav", 2.0, sampleRate, 2).getFullPathName();

    // stop ends the device loop, and blocks counts its pulls so the test can wait until the device
    // has really run.
    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::thread device ([&]
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        while (! stop.load())
        {
            sequence.getSourcePlayer().audioDeviceIOCallbackWithContext (nullptr, 0, buffer.getArrayOfWritePointers(),
                                                                         2, blockSize, {});
            blocks.fetch_add (1);
            std::this_thread::yield();
        }
    });

    // Seed 3 makes the 300 random actions the same on every run.
    juce::Random random (3);
    for (int step = 0; step < 300; ++step)
    {
        switch (random.nextInt (7))
        {
            case 0: sequence.play(); break;
            case 1: sequence.pause(); break;
            case 2: sequence.stop(); break;
            case 3: sequence.setCurrentTime (random.nextDouble() * 3.0); break;
            case 4: sequence.update(); break;
            case 5: sequence.setAudioFile (random.nextBool() ? second : first); break;
            // Any other draw only reads the clock, which must never be negative whatever came
            // before.
            default: EXPECT_GE (sequence.getCurrentTime(), 0.0); break;
        }
        // Pumping messages lets whatever the actions posted to the message thread run between
        // steps.
        TestHelpers::pumpMessages (1);
    }

    // Waits for at least ten device pulls, so the thread has overlapped the actions before it is
    // stopped.
    while (blocks.load() < 10)
        std::this_thread::yield();
    stop.store (true);
    device.join();

    EXPECT_TRUE (sequence.hasSoundTrack()) << sequence.getSoundTrackError();
    // Both files are clean, so the guard must not have silenced a single block.
    EXPECT_EQ (0, sequence.getSoundTrackGuard().getSilencedBlocks());
    sequence.stop();
    EXPECT_FALSE (sequence.isPlaying());
    // After all the random actions, stop still halts playback and rewinds to 0.
    EXPECT_EQ (0.0, sequence.getCurrentTime());
}
