#include "CAudioEngine.h"

CAudioEngine* CAudioEngine::instance = nullptr;

CAudioEngine* CAudioEngine::getInstance()
{
    if (instance == nullptr)
        instance = new CAudioEngine();
    return instance;
}

CAudioEngine::CAudioEngine()
{
    // Without a sound card this fails; the console then runs silently, so the text is only kept for display.
    deviceError = deviceManager.initialise (0, 2, nullptr, true);

    loadingThread.startThread (juce::Thread::Priority::low);

    // WAV first: it is the default format. Debian's JUCE reads FLAC and Ogg Vorbis through the system
    // libraries and MP3 with JUCE's own decoder; nothing on Linux reads M4A.
    formatManager.registerBasicFormats();
}

CAudioEngine::~CAudioEngine()
{
    clients.call ([] (Client& client) { client.audioEngineClosing(); });

    thumbnailCache.clear();
    formatManager.clearFormats();
    loadingThread.stopThread (2000);
    deviceManager.closeAudioDevice();

    if (instance == this)
        instance = nullptr;
}

void CAudioEngine::setGain (float decibels)
{
    if (std::isfinite (decibels))
        gain.store (decibels);
}

float CAudioEngine::getLinearGain() const
{
    return juce::Decibels::decibelsToGain (gain.load(), silenceDecibels);
}
