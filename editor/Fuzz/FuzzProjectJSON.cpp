// A whole project as the loader reads it: the show model from "master" to "scripts", saved again.
#include "CEngine.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& engine = FuzzSupport::engine();
    auto project = FuzzSupport::json (data, size);

    // Loading only: output settings would bind sockets and open serial devices, and scripts would run
    // code; both have harnesses of their own.
    if (auto* object = project.getDynamicObject())
    {
        object->removeProperty ("settings");
        object->removeProperty ("scripts");
    }

    engine.clearAll();
    engine.fromJSON (project);
    FuzzSupport::require (! engine.isLoading());

    auto* saved = new juce::DynamicObject();
    const juce::var keep (saved);
    engine.toJSON (saved, false);
    return 0;
}
