#pragma once

#include "CMidiInputPort.h"

#include <functional>
#include <memory>

// The MIDI inputs the console can open. Listing and opening go through one replaceable handler, so that
// code which opens an input runs on a machine without MIDI devices: tests install a handler whose inputs
// are virtual ones, fed through the callback with a null source.
class CMidiInputDevices
{
public:
    struct Handler
    {
        std::function<juce::StringArray()> listNames;
        // Opens the input listed under exactly this name for the callback; null when that fails.
        std::function<std::unique_ptr<CMidiInputPort> (const juce::String& name, juce::MidiInputCallback& callback)> open;
    };

    static juce::StringArray getNames();
    static std::unique_ptr<CMidiInputPort> open (const juce::String& name, juce::MidiInputCallback& callback);

    // Replaces the handler; an empty handler restores JUCE's devices.
    static void setHandler (Handler newHandler);

private:
    static Handler& handler();
};
