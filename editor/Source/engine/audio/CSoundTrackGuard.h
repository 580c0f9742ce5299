#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>

// Sits between a sound track and the audio device. Decoders turn corrupt data into samples that are not
// numbers or lie far beyond full scale; a block holding any such sample goes out as silence, never as noise.
class CSoundTrackGuard : public juce::AudioSource
{
public:
    // Decoded sound may overshoot full scale a little; nothing real reaches this.
    static constexpr float maxLevel = 2.0f;

    explicit CSoundTrackGuard (juce::AudioSource& sourceToGuard) : source (sourceToGuard) {}

    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override;

    // How many blocks were silenced so far.
    int getSilencedBlocks() const { return silencedBlocks.load(); }

    static bool isSound (const float* samples, int numSamples);
    // Reads up to the given number of seconds from the start of the file and checks that it is sound.
    static bool startsWithSound (juce::AudioFormatReader& reader, double seconds);

private:
    juce::AudioSource& source;
    std::atomic<int> silencedBlocks { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CSoundTrackGuard)
};
