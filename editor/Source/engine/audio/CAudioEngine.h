#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <atomic>

// The console's audio plumbing: the output device that sound tracks play through, the readers of audio
// files, the thread that reads them ahead of playback, the waveform thumbnails and the output gain. It
// holds no show data. Without a working device the console runs silently.
class CAudioEngine : public juce::DeletedAtShutdown
{
public:
    // Told before the loading thread and the device go away, so that players built on them let go first.
    class Client
    {
    public:
        virtual ~Client() = default;
        virtual void audioEngineClosing() = 0;
    };

    static constexpr float silenceDecibels = -100.0f;

    ~CAudioEngine() override;

    static CAudioEngine* getInstance();
    static CAudioEngine* getInstanceWithoutCreating() { return instance; }

    juce::AudioDeviceManager& getDeviceManager() { return deviceManager; }
    juce::AudioFormatManager& getFormatManager() { return formatManager; }
    juce::AudioThumbnailCache& getThumbnailCache() { return thumbnailCache; }
    juce::TimeSliceThread& getLoadingThread() { return loadingThread; }

    // Output gain of sound tracks in decibels; 0 is unity. A value that is not a finite number is refused.
    float getGain() const { return gain.load(); }
    void setGain (float decibels);
    // The gain as a factor: silence at silenceDecibels and below.
    float getLinearGain() const;

    // The error text of the device's initialisation; empty when a device opened.
    juce::String getDeviceError() const { return deviceError; }

    void addClient (Client* client) { clients.add (client); }
    void removeClient (Client* client) { clients.remove (client); }

private:
    CAudioEngine();

    std::atomic<float> gain { 0.0f };
    juce::AudioDeviceManager deviceManager;
    juce::String deviceError;
    juce::TimeSliceThread loadingThread { "loading thread" };
    juce::AudioFormatManager formatManager;
    juce::AudioThumbnailCache thumbnailCache { 2 };
    juce::ListenerList<Client> clients;

    static CAudioEngine* instance;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CAudioEngine)
};
