#pragma once

#include "CAudioEngine.h"
#include "CMidiInputDevices.h"
#include "CProjectPaths.h"
#include "CSequence.h"
#include "EngineRig.h"
#include "SoundTrackFiles.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

// A fresh engine, no audio device (the test pulls the players itself), a temporary folder for sound
// tracks and, on request, a virtual MIDI input named "Tavlo MTC Port".
class SequenceRig : public ::testing::Test
{
protected:
    static constexpr double sampleRate = 44100.0;
    static constexpr int blockSize = 441; // 10 ms
    // Executers 1.1, 1.2 and 1.4: page << 16 | index.
    static constexpr int executer11 = (1 << 16) | 1;
    static constexpr int executer12 = (1 << 16) | 2;
    static constexpr int executer14 = (1 << 16) | 4;

    void SetUp() override
    {
        engine = EngineRig::freshEngine();
        // Stored sound-track paths are read and written for no show file unless a test names one.
        CProjectPaths::setProjectFile ({});
        CAudioEngine::getInstance()->getDeviceManager().closeAudioDevice();
        CAudioEngine::getInstance()->setGain (0.0f);
        TestHelpers::deliverPendingMessages();
    }

    void TearDown() override
    {
        CMidiInputDevices::setHandler ({});
        CEngine::deleteInstance();
        TestHelpers::deliverPendingMessages();
    }

    // A sequence owned by the engine.
    CSequence& addSequence (int id)
    {
        engine->addSequence (new CSequence (id, "Sequence " + juce::String (id)));
        return *engine->getSequence (id);
    }

    // Gives the sequence a sound track of the given length and prepares its player as a device would.
    void giveSoundTrack (CSequence& sequence, double seconds, const juce::String& fileName = "track.wav")
    {
        sequence.setAudioFile (folder.write (fileName, seconds, sampleRate, 2).getFullPathName());
        ASSERT_TRUE (sequence.hasSoundTrack()) << sequence.getSoundTrackError();
        sequence.getSourcePlayer().prepareToPlay (sampleRate, blockSize);
    }

    // Pulls samples from the sequence's player as the device would; returns the largest magnitude they
    // carried. While the loading thread has not read the samples ahead, the transport neither plays nor
    // moves its clock, so a pull that finds nothing read is tried again.
    float pullBlock (CSequence& sequence, int numSamples = blockSize)
    {
        juce::AudioBuffer<float> buffer (2, numSamples);
        for (int attempt = 0; attempt < 2000; ++attempt)
        {
            const double before = sequence.getCurrentTime();
            buffer.clear();
            sequence.getSourcePlayer().audioDeviceIOCallbackWithContext (nullptr, 0, buffer.getArrayOfWritePointers(),
                                                                         2, numSamples, {});
            if (sequence.getCurrentTime() != before || ! sequence.isPlaying())
                break;
            juce::Thread::sleep (1);
        }
        return buffer.getMagnitude (0, numSamples);
    }

    // Advances the sound-track clock to the given time and runs one playback step there, as the 30 ms
    // timer would.
    void runTo (CSequence& sequence, double seconds)
    {
        const auto target = (juce::int64) std::llround (seconds * sampleRate);
        for (int guard = 0; guard < 100000; ++guard)
        {
            const auto position = (juce::int64) std::llround (sequence.getCurrentTime() * sampleRate);
            if (position >= target || ! sequence.isPlaying())
                break;
            pullBlock (sequence, (int) juce::jmin ((juce::int64) blockSize, target - position));
        }
        sequence.update();
    }

    // Fixture 1, a dimmer at address 10 of universe 1, and cue list `listID`, whose one cue sets it to
    // full, bound to the given executer.
    CCueList& addDimmerList (int listID, int executerID)
    {
        if (engine->getFixture (1) == nullptr)
        {
            EngineRig::addFixture (1, EngineRig::addProfile (1), 1, 10);
            engine->updatePatch();
        }
        auto* list = new CCueList (listID);
        engine->addCueList (list);
        list->fromJSON (juce::JSON::parse (R"({"dimmer": 1, "cues": {"65536": {"data": {"1": {"dimmer.dimmer": {"endValue": 1}}}}}})"));
        engine->getExecuter (executerID)->setCueList (listID);
        return *list;
    }

    // The DMX byte of fixture 1's dimmer after a tick at the given time.
    int dimmerByteAt (juce::int64 nowMs)
    {
        engine->markDirty();
        engine->tick (nowMs);
        return engine->getDMXImage()[9];
    }

    // Installs a virtual MIDI input and opens it on the sequence.
    void openVirtualInput (CSequence& sequence)
    {
        CMidiInputDevices::setHandler ({ [] { return juce::StringArray { "Tavlo Keys", "Tavlo MTC Port" }; },
                                         [] (const juce::String& name, juce::MidiInputCallback&)
                                         { return std::make_unique<CMidiInputPort> (name, nullptr); } });
        sequence.setMidiInputName ("tavlo mtc port");
        ASSERT_TRUE (sequence.openMidiInput()) << sequence.getMidiInputError();
    }

    // Hands the messages to the sequence's MIDI handler from another thread, as a driver does, and
    // delivers what they posted.
    static void feed (CSequence& sequence, const std::vector<juce::MidiMessage>& messages,
                      juce::MidiInput* source = nullptr)
    {
        std::thread driver ([&]
        {
            for (const auto& message : messages)
                sequence.handleIncomingMidiMessage (source, message);
        });
        driver.join();
        ASSERT_TRUE (TestHelpers::deliverPendingMessages());
    }

    static juce::MidiMessage fullFrame (int hours, int minutes, int seconds, int frames, int rateCode)
    {
        const juce::uint8 bytes[] = { 0xf0, 0x7f, 0x7f, 0x01, 0x01,
                                      (juce::uint8) ((rateCode << 5) | hours), (juce::uint8) minutes,
                                      (juce::uint8) seconds, (juce::uint8) frames, 0xf7 };
        return juce::MidiMessage (bytes, (int) sizeof (bytes));
    }

    // The eight quarter frames of one time code, piece 0 first.
    static std::vector<juce::MidiMessage> quarterFrames (int hours, int minutes, int seconds, int frames, int rateCode)
    {
        const int values[] = { frames & 15, frames >> 4, seconds & 15, seconds >> 4, minutes & 15, minutes >> 4,
                               hours & 15, (rateCode << 1) | (hours >> 4) };
        std::vector<juce::MidiMessage> messages;
        for (int piece = 0; piece < 8; ++piece)
            messages.push_back (juce::MidiMessage::quarterFrame (piece, values[piece]));
        return messages;
    }

    static juce::MidiMessage machineControl (int command)
    {
        const juce::uint8 bytes[] = { 0xf0, 0x7f, 0x7f, 0x06, (juce::uint8) command, 0xf7 };
        return juce::MidiMessage (bytes, (int) sizeof (bytes));
    }

    CEngine* engine = nullptr;
    SoundTrackFolder folder;
};
