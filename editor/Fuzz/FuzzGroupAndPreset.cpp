// A group of "groups" and a preset of "presets", as the engine reads them from the same text.
#include "CGroup.h"
#include "CPreset.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto json = FuzzSupport::json (data, size);

    CGroup group (1, json);
    for (auto id : group.getFixtureIDs())
        FuzzSupport::require (id > 0);
    group.toJSON();

    CPreset preset (1, json);
    preset.toJSON();
    return 0;
}
