// The "Serial" section of a project's output settings, as the serial output reads it.
#include "CSerialDMXInterface.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto json = FuzzSupport::json (data, size);
    // Reading only: a fuzzer must never open the devices its inputs name.
    if (const auto serial = CSerialDMXInterface::readSettings (json))
        juce::ignoreUnused (juce::isPositiveAndBelow (serial->universe, numUniverses), serial->name.length());
    return 0;
}
