// The file named on a start's command line or in the line a second start hands over (CCommandLinePath):
// any bytes, as one line and as the arguments it splits into. What it gives is either a refusal or a file
// whose path is UTF-8 text, never a juce::String made of other bytes.
#include "CCommandLinePath.h"
#include "FuzzSupport.h"

#include <string>
#include <vector>

namespace
{
void check (const CCommandLinePath::Given& given)
{
    if (given.result.failed())
    {
        FuzzSupport::require (given.file == juce::File());
        FuzzSupport::require (CUTF8::repair (given.result.getErrorMessage()) == given.result.getErrorMessage());
        return;
    }
    if (given.file == juce::File())
        return;
    FuzzSupport::require (CUTF8::isValid (given.path.data(), given.path.size()));
    FuzzSupport::require (given.path.front() == '/');
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const std::string bytes (reinterpret_cast<const char*> (data), size);
    // A second start's line, handed over, and a line read from a working folder.
    check (CCommandLinePath::read (bytes, {}));
    check (CCommandLinePath::read (bytes, "/tmp"));

    // The same bytes as the arguments of a start, split at each 0 byte as the system would pass them.
    std::vector<std::string> arguments;
    for (size_t start = 0; start <= bytes.size();)
    {
        auto end = bytes.find ('\0', start);
        if (end == std::string::npos)
            end = bytes.size();
        arguments.push_back (bytes.substr (start, end - start));
        start = end + 1;
    }
    check (CCommandLinePath::read (CCommandLinePath::joinArguments (arguments), "/tmp"));
    return 0;
}
