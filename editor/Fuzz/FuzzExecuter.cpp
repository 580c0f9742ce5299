// An executer's settings as a project stores them: its cue list, buttons and fader modes.
#include "CExecuter.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    FuzzSupport::engine();
    const auto json = FuzzSupport::json (data, size);

    CExecuter executer (1, 1);
    executer.fromJSON (json);
    const auto written = executer.toJSON();

    // What it writes reads back to the same text.
    CExecuter copy (1, 1);
    copy.fromJSON (written);
    FuzzSupport::require (juce::JSON::toString (copy.toJSON()) == juce::JSON::toString (written));
    return 0;
}
