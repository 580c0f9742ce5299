// A value change as stored in cues and projects: the JSON value read by CParameterValueChange.
#include "CParameterValueChange.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    FuzzSupport::engine();
    const auto json = FuzzSupport::json (data, size);
    CParameterValueChange change (json);
    change.toJSON();

    // Stacking must stay a strict order whatever the priorities.
    CParameterValueChange other (0.5f);
    other.setPriority (1);
    change.stamp();
    other.stamp();
    const int ab = CParameterValueChange::compareElements (change, other);
    const int ba = CParameterValueChange::compareElements (other, change);
    FuzzSupport::require (ab != 0 && ab == -ba);

    for (juce::int64 now : { 0, 25, 1000, 3600000 })
        change.getValue (now);
    change.startRelease();
    change.getValue (7200000);
    return 0;
}
