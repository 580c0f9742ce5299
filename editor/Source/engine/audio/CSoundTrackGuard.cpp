/*
 * Passes audio through from the guarded source and silences a block when any channel holds a
 * sample that is NaN or beyond maxLevel, counting each block it silences. The same sample test
 * checks the opening seconds of a file.
 */
#include "CSoundTrackGuard.h"

void CSoundTrackGuard::prepareToPlay (int samplesPerBlockExpected, double sampleRate)
{
    source.prepareToPlay (samplesPerBlockExpected, sampleRate);
}

void CSoundTrackGuard::releaseResources()
{
    source.releaseResources();
}

void CSoundTrackGuard::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    source.getNextAudioBlock (info);

    for (int channel = 0; channel < info.buffer->getNumChannels(); ++channel)
    {
        // One bad channel silences every channel of the block, and the scan stops there.
        if (! isSound (info.buffer->getReadPointer (channel, info.startSample), info.numSamples))
        {
            info.clearActiveBufferRegion();
            silencedBlocks.fetch_add (1);
            return;
        }
    }
}

bool CSoundTrackGuard::isSound (const float* samples, int numSamples)
{
    for (int i = 0; i < numSamples; ++i)
        if (! (std::abs (samples[i]) <= maxLevel)) // false for NaN as well
            return false;
    return true;
}

bool CSoundTrackGuard::startsWithSound (juce::AudioFormatReader& reader, double seconds)
{
    // Only the first two channels are checked.
    const int channels = (int) juce::jmin (reader.numChannels, 2u);
    // The check never runs past the file's length: 3 s at 48000 Hz is 144000 samples, read as 17
    // full chunks plus one of 4736.
    const auto total = juce::jmin (reader.lengthInSamples, (juce::int64) (seconds * reader.sampleRate));
    constexpr int chunk = 8192;
    juce::AudioBuffer<float> buffer (channels, chunk);

    for (juce::int64 start = 0; start < total; start += chunk)
    {
        const int count = (int) juce::jmin ((juce::int64) chunk, total - start);
        // A failed read counts as no sound.
        if (! reader.read (&buffer, 0, count, start, true, channels > 1))
            return false;
        for (int channel = 0; channel < channels; ++channel)
            if (! isSound (buffer.getReadPointer (channel), count))
                return false;
    }
    return true;
}
