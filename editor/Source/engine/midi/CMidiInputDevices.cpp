/*
 * Sends the listing and opening of MIDI inputs through one process-wide handler. A function set in
 * it replaces JUCE's device query, and an unset one falls back to that query. Opening by name
 * searches JUCE's current device list and wraps the opened device in a CMidiInputPort.
 */
#include "CMidiInputDevices.h"

CMidiInputDevices::Handler& CMidiInputDevices::handler()
{
    // A function-local static, created on first use.
    static Handler current;
    return current;
}

juce::StringArray CMidiInputDevices::getNames()
{
    if (auto& custom = handler(); custom.listNames)
        return custom.listNames();

    juce::StringArray names;
    for (const auto& device : juce::MidiInput::getAvailableDevices())
        names.add (device.name);
    return names;
}

std::unique_ptr<CMidiInputPort> CMidiInputDevices::open (const juce::String& name, juce::MidiInputCallback& callback)
{
    if (auto& custom = handler(); custom.open)
        return custom.open (name, callback);

    // The list may have changed since it was read: look the name up again.
    for (const auto& device : juce::MidiInput::getAvailableDevices())
    {
        if (device.name != name)
            continue;

        if (auto opened = juce::MidiInput::openDevice (device.identifier, &callback))
            return std::make_unique<CMidiInputPort> (name, std::move (opened));
        // The first device with this name decides: if it fails to open, later devices of the same
        // name are not tried.
        return nullptr;
    }
    return nullptr;
}

void CMidiInputDevices::setHandler (Handler newHandler)
{
    handler() = std::move (newHandler);
}
