#pragma once

#include <juce_core/juce_core.h>

// The machine's serial ports as the system lists them. A port's name is its device path, which is also
// what the console opens; the description tells a USB DMX widget apart from other ports.
class CSerialPortList
{
public:
    struct Port
    {
        juce::String name;
        juce::String description;
    };

    static juce::Array<Port> scan();

private:
    CSerialPortList() = delete;
};
