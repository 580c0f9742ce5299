// The stored changes of a cue or preset: per fixture id, per parameter type, a value change.
#include "CChangeData.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    FuzzSupport::engine();
    const auto json = FuzzSupport::json (data, size);

    CChangeData changes;
    const bool read = changes.fromJSON (json);
    FuzzSupport::require (read || changes.isEmpty());

    // What it writes reads back to the same text.
    const auto written = changes.toJSON();
    CChangeData copy;
    FuzzSupport::require (copy.fromJSON (written));
    FuzzSupport::require (juce::JSON::toString (copy.toJSON()) == juce::JSON::toString (written));

    copy.copyFrom (changes);
    changes.clear();
    FuzzSupport::require (changes.isEmpty());
    return 0;
}
