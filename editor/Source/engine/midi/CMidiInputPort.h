#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>

// An opened MIDI input. It wraps a JUCE device, or nothing: an input without a device is a virtual one,
// whose messages are handed to its callback with a null source by whoever feeds it (tests, for one).
class CMidiInputPort
{
public:
    CMidiInputPort (const juce::String& inputName, std::unique_ptr<juce::MidiInput> inputDevice);
    ~CMidiInputPort();

    void start();
    void stop();

    juce::String getName() const { return name; }
    // Null for a virtual input.
    juce::MidiInput* getDevice() const { return device.get(); }

private:
    juce::String name;
    std::unique_ptr<juce::MidiInput> device;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CMidiInputPort)
};
