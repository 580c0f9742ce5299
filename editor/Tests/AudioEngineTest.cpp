/*
 * Tests the shared audio engine instance. The first test checks that it exists, that its loading
 * thread runs, and that its format manager can read back every format the test writes. The second
 * checks that gain is kept in decibels with a derived linear value, and that non-finite input is
 * ignored. The third checks that the thumbnail cache keeps two entries and evicts the oldest. Each
 * test changes the one shared instance, so gain is restored and the cache cleared afterwards.
 */
#include "CAudioEngine.h"
#include "SoundTrackFiles.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

using juce::String;

TEST (AudioEngine, ExistsWithoutADeviceAndReadsEveryRegisteredFormat)
{
    auto* audio = CAudioEngine::getInstance();
    ASSERT_NE (nullptr, audio);
    EXPECT_EQ (audio, CAudioEngine::getInstance());
    EXPECT_EQ (String ("loading thread"), audio->getLoadingThread().getThreadName());
    EXPECT_TRUE (audio->getLoadingThread().isThreadRunning());

    auto& formats = audio->getFormatManager();
    EXPECT_EQ (String ("WAV file"), formats.getDefaultFormat()->getFormatName());
    for (auto* extension : { ".wav", ".aif", ".aiff", ".flac", ".ogg", ".mp3" })
        EXPECT_NE (nullptr, formats.findFormatForFileExtension (extension)) << extension;
    // No decoder for M4A exists on Linux.
    EXPECT_EQ (nullptr, formats.findFormatForFileExtension (".m4a"));

    // Every format that can be written here is read back through the engine's format manager.
    SoundTrackFolder folder;
    for (auto* name : { "a.wav", "a.aif", "a.flac", "a.ogg" })
    {
        const auto file = folder.write (name, 0.5, 22050.0, 1);
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
        ASSERT_NE (nullptr, reader.get()) << name;
        EXPECT_EQ (22050.0, reader->sampleRate) << name;
        EXPECT_EQ (1u, reader->numChannels) << name;
        // 0.5 s at 22050 Hz is 11025 samples; the 1200-sample tolerance allows for formats that do
        // not keep the exact length.
        EXPECT_NEAR (11025.0, (double) reader->lengthInSamples, 1200.0) << name;
    }
}

TEST (AudioEngine, GainInDecibelsWithSilenceAtMinus100)
{
    auto* audio = CAudioEngine::getInstance();
    const float before = audio->getGain();

    struct Case { float decibels; float linear; };
    // Linear gain is 10^(dB/20), so -6.0206 dB gives 0.5 and -99 dB about 1.122e-5, while -100 dB
    // and anything lower give exactly 0.
    for (const auto c : { Case { 0.0f, 1.0f }, Case { -6.0206f, 0.5f }, Case { 6.0206f, 2.0f },
                          Case { -99.0f, 1.122e-5f }, Case { -100.0f, 0.0f }, Case { -250.0f, 0.0f } })
    {
        audio->setGain (c.decibels);
        EXPECT_EQ (c.decibels, audio->getGain());
        EXPECT_NEAR (c.linear, audio->getLinearGain(), 1e-4f) << c.decibels;
    }

    // A known value is set first so the test can see that NaN and infinity leave -3 in place.
    audio->setGain (-3.0f);
    for (const float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        audio->setGain (bad);
        EXPECT_EQ (-3.0f, audio->getGain());
    }

    // Restores the shared instance's gain so later tests start from it.
    audio->setGain (before);
}

TEST (AudioEngine, ThumbnailCacheKeepsTwoAndDropsTheOldest)
{
    auto& cache = CAudioEngine::getInstance()->getThumbnailCache();
    cache.clear();

    SoundTrackFolder folder;
    juce::Array<juce::int64> hashes;
    for (int i = 0; i < 3; ++i)
    {
        const auto file = folder.write ("thumb" + String (i) + ".wav", 0.2, 8000.0, 1);
        const juce::int64 hash = 1000 + i;
        juce::AudioThumbnail built (512, CAudioEngine::getInstance()->getFormatManager(), cache);
        built.setReader (CAudioEngine::getInstance()->getFormatManager().createReaderFor (file), hash);
        // The thumbnail loads asynchronously, so messages are pumped until it is complete before
        // it is stored.
        ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return built.isFullyLoaded(); }));
        cache.storeThumb (built, hash);
        hashes.add (hash);

        // The cache ages its entries by the millisecond counter and evicts the later of two stored in
        // the same millisecond: the next one goes in a later millisecond, so the oldest is this one.
        const auto storedAt = juce::Time::getMillisecondCounter();
        while (juce::Time::getMillisecondCounter() == storedAt)
            juce::Thread::sleep (1);
    }

    juce::AudioThumbnail probe (512, CAudioEngine::getInstance()->getFormatManager(), cache);
    // The third store evicted the first hash, leaving the two later ones.
    EXPECT_FALSE (cache.loadThumb (probe, hashes[0]));
    EXPECT_TRUE (cache.loadThumb (probe, hashes[1]));
    EXPECT_TRUE (cache.loadThumb (probe, hashes[2]));
    cache.clear();
}
