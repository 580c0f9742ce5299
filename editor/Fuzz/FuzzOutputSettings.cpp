// The output settings of a project ("settings" value): what the output interfaces read from it.
#include "CArtNetInterface.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto json = FuzzSupport::json (data, size);
    // Reading only: binding sockets and resolving names have no place in a fuzzer.
    if (const auto artNet = CArtNetInterface::readSettings (json))
    {
        juce::uint32 address = 0;
        CHostResolver::parseIPv4 (artNet->adapter, address);
        CHostResolver::parseIPv4 (artNet->address, address);
    }
    return 0;
}
