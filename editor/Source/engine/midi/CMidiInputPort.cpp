/*
 * Owns an opened JUCE MIDI input, or none for a virtual one, and forwards start and stop only when
 * a device is present.
 */
#include "CMidiInputPort.h"

CMidiInputPort::CMidiInputPort (const juce::String& inputName, std::unique_ptr<juce::MidiInput> inputDevice)
    : name (inputName), device (std::move (inputDevice))
{
}

CMidiInputPort::~CMidiInputPort()
{
    stop();
}

void CMidiInputPort::start()
{
    if (device != nullptr)
        device->start();
}

void CMidiInputPort::stop()
{
    if (device != nullptr)
        device->stop();
}
