/*
 * Lists loopback first, then each adapter's IPv4 address; addIfNotAlreadyThere skips repeats.
 */
#include "CNetworkAdapters.h"

juce::StringArray CNetworkAdapters::getLocalIPv4Addresses()
{
    juce::StringArray addresses { "127.0.0.1" };
    for (const auto& address : juce::IPAddress::getAllAddresses (false))
        addresses.addIfNotAlreadyThere (address.toString());
    return addresses;
}
