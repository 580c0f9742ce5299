#pragma once

#include <juce_core/juce_core.h>

// The local IPv4 addresses an output can bind to: 127.0.0.1 first, then every adapter's address, once each.
class CNetworkAdapters
{
public:
    static juce::StringArray getLocalIPv4Addresses();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CNetworkAdapters)
};
