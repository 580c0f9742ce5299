// The message a second start hands to the running console (CHandOverMessage), as any peer may send it: read
// whole, in pieces as they arrive, or refused. A message read complete is exactly what write() makes of what
// was read, within its size, and no shorter piece of it reads as complete.
#include "CHandOverMessage.h"
#include "FuzzSupport.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const std::string bytes (reinterpret_cast<const char*> (data), size);
    CHandOverMessage message;
    const auto reading = CHandOverMessage::read (bytes, message);
    if (reading != CHandOverMessage::Reading::complete)
        return 0;

    FuzzSupport::require (bytes.size() <= CHandOverMessage::maxBytes);
    FuzzSupport::require (message.furtherNames.size() <= CHandOverMessage::maxNamed);
    FuzzSupport::require (message.furtherNames.size() <= message.furtherCount);
    // The fields hold no 0 byte, and the numbers are written as they were read.
    std::vector<std::string> further (message.furtherNames);
    if (further.size() == message.furtherCount)
        FuzzSupport::require (CHandOverMessage::write (message.path, further) == bytes);

    // The console waits for more of a message until it is whole: no piece of it is taken for one.
    for (size_t length = 0; length < bytes.size(); ++length)
    {
        CHandOverMessage piece;
        FuzzSupport::require (CHandOverMessage::read (bytes.substr (0, length), piece) == CHandOverMessage::Reading::incomplete);
    }
    return 0;
}
