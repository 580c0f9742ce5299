#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include "TestHelpers.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

// Real audio files for tests, written by JUCE's writers into a fresh temporary folder per test.
class SoundTrackFolder
{
public:
    SoundTrackFolder() : folder (TestHelpers::makeTemporaryFolder ("tavlo-soundtracks")) {}

    ~SoundTrackFolder() { folder.deleteRecursively(); }

    juce::File getFolder() const { return folder; }

    // A file of the given format holding a constant level on every channel; the path of the written file.
    juce::File write (const juce::String& fileName, double seconds, double sampleRate = 44100.0,
                      int channels = 2, float level = 0.25f)
    {
        auto file = folder.getChildFile (fileName);
        file.getParentDirectory().createDirectory();

        std::unique_ptr<juce::AudioFormat> format;
        const auto extension = file.getFileExtension().toLowerCase();
        if (extension == ".flac")
            format = std::make_unique<juce::FlacAudioFormat>();
        else if (extension == ".ogg")
            format = std::make_unique<juce::OggVorbisAudioFormat>();
        else if (extension == ".aif" || extension == ".aiff")
            format = std::make_unique<juce::AiffAudioFormat>();
        else
            format = std::make_unique<juce::WavAudioFormat>();

        const int total = (int) (seconds * sampleRate);
        juce::AudioBuffer<float> buffer (channels, juce::jmax (1, total));
        for (int c = 0; c < channels; ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c), level, buffer.getNumSamples());
        writeSamples (file, *format, sampleRate, 16, buffer, total);
        return file;
    }

    // A 32-bit float WAV file whose every channel carries the given samples.
    juce::File writeFloatWav (const juce::String& fileName, double sampleRate, const std::vector<float>& samples)
    {
        auto file = folder.getChildFile (fileName);
        juce::AudioBuffer<float> buffer (2, (int) samples.size());
        for (int c = 0; c < 2; ++c)
            std::copy (samples.begin(), samples.end(), buffer.getWritePointer (c));
        juce::WavAudioFormat wav;
        writeSamples (file, wav, sampleRate, 32, buffer, buffer.getNumSamples());
        return file;
    }

    juce::File writeBytes (const juce::String& fileName, const juce::MemoryBlock& bytes)
    {
        auto file = folder.getChildFile (fileName);
        file.replaceWithData (bytes.getData(), bytes.getSize());
        return file;
    }

private:
    // Writes the first numSamples of every channel of the buffer to the file in the given format.
    static void writeSamples (const juce::File& file, juce::AudioFormat& format, double sampleRate, int bitsPerSample,
                              const juce::AudioBuffer<float>& buffer, int numSamples)
    {
        auto stream = file.createOutputStream();
        EXPECT_NE (nullptr, stream.get()) << file.getFileName();
        if (stream == nullptr)
            return;

        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (
            stream.get(), sampleRate, (unsigned int) buffer.getNumChannels(), bitsPerSample, {}, 0));
        EXPECT_NE (nullptr, writer.get()) << file.getFileName();
        if (writer == nullptr)
            return;
        stream.release(); // the writer owns it now

        writer->writeFromAudioSampleBuffer (buffer, 0, numSamples);
    }

    juce::File folder;
};
