#pragma once

#include "CIdentifiedObject.h"

// A fixture profile: brand, model and the parameters laid over its DMX footprint.
class CProfile : public CIdentifiedObject
{
public:
    CProfile() = default;

    // Number of DMX channels a fixture of this profile occupies.
    int getFootprint() const { return footprint; }
    void setFootprint (int channels) { footprint = channels; }

private:
    int footprint = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE (CProfile)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CProfile)
};
