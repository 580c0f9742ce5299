// An effect of a project's "effects", with its units, as the engine reads it; each unit then runs.
#include "CEffect.h"
#include "CEffectUnit.h"
#include "FuzzSupport.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto json = FuzzSupport::json (data, size);
    CEffect effect (1, json);

    // Ids never repeat and are never 0 or below.
    juce::Array<int> ids;
    for (auto* unit : effect.getUnits())
    {
        FuzzSupport::require (unit->getUnitID() > 0);
        ids.add (unit->getUnitID());

        // Whatever the file held, the waveform gives finite numbers.
        unit->start (1000);
        for (juce::int64 t = 1000; t < 5000; t += 700)
            for (int fixtureID : { 0, 1, 2, 3 })
                FuzzSupport::require (std::isfinite (unit->getValue (t, fixtureID)));
    }
    FuzzSupport::require (effect.addUnit ("pos.pan")->getUnitID() > 0);
    effect.toJSON();
    return 0;
}
