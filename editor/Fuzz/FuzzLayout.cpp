// A layout of a project's "layouts", as the engine reads it.
#include "CLayout.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto json = FuzzSupport::json (data, size);
    CLayout layout (1, json);
    layout.getOffset();
    layout.setOffset ({ 1000, -1000 });
    for (auto id : layout.getFixtureIDs())
        layout.getPosition (id);
    layout.toJSON();
    return 0;
}
