#pragma once

#include "CEngine.h"
#include "CJSONSnapshot.h"

// The engine's model as a save writes it: taken into a snapshot, with the bulky parts deferred, and rendered.
inline juce::String savedModelText (CEngine& engine)
{
    auto* project = new juce::DynamicObject();
    const juce::var keep (project);
    {
        const CJSONSnapshot::Scope deferBulkyParts;
        engine.toJSON (project, false);
    }
    const auto block = CJSONSnapshot (keep).render();
    return juce::String::fromUTF8 (static_cast<const char*> (block.getData()), (int) block.getSize());
}
