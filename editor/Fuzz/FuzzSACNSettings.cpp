// The "sACN" section of a project's output settings, as the sACN output reads it.
#include "CSACNInterface.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto json = FuzzSupport::json (data, size);
    // Reading only: binding sockets has no place in a fuzzer.
    if (const auto sacn = CSACNInterface::readSettings (json))
        FuzzSupport::require (sacn->priority <= CSACNInterface::maxPriority);
    return 0;
}
