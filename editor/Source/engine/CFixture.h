#pragma once

#include "CIdentifiedObject.h"

class CProfile;

// A patched fixture: a profile at a universe (1..8) and a start address (1..512).
class CFixture : public CIdentifiedObject
{
public:
    explicit CFixture (int fixtureID = 0) { id = fixtureID; }

    int getUniverse() const { return universe; }
    int getAddress() const { return address; }
    void setPatch (int newUniverse, int newAddress);

    int getProfileID() const { return profileID; }
    void setProfileID (int newProfileID) { profileID = newProfileID; }
    juce::WeakReference<CProfile> getProfile() const;

    juce::String getLayer() const { return layer; }
    void setLayer (const juce::String& newLayer) { layer = newLayer; }

    // Set when the fixture's channels collide with a fixture of lower id.
    bool hasAddressConflict() const { return addressConflict; }
    void setAddressConflict (bool conflict) { addressConflict = conflict; }

    // Computes the fixture's values for the time nowMs and writes its footprint into the 4096-byte image.
    void writeDMX (juce::uint8* image, juce::int64 nowMs);

private:
    int universe = 1;
    int address = 1;
    int profileID = 0;
    juce::String layer;
    bool addressConflict = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (CFixture)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CFixture)
};
