#pragma once

#include "CIdentifiedObject.h"
#include "CParameterValue.h"
#include "CRenderPlan.h"
#include "TavloConstants.h"

#include <juce_graphics/juce_graphics.h>

#include <atomic>

class CProfile;

// A patched fixture: a profile at a universe (1..8) and a start address (1..512), holding one live value
// per parameter of its profile. The render thread calls writeDMX while the message thread edits; the
// values list and the footprint image change only under the engine's render lock, and the small fields
// are atomic.
class alignas (64) CFixture : public CIdentifiedObject
{
public:
    explicit CFixture (int fixtureID = 0);
    CFixture (int fixtureID, int profileID, int universe, int address);
    CFixture (int fixtureID, const juce::var& json);
    ~CFixture() override;

    bool fromJSON (const juce::var json) override;
    juce::var toJSON() override;

    int getUniverse() const { return universe.load(); }
    int getAddress() const { return address.load(); }
    // Each part is stored only when in range (universe 1..8, address 1..512); the patch is updated anyway.
    void setPatch (int newUniverse, int newAddress);
    // universe.address, as 3.101
    juce::String getPatchText() const;
    // Byte of the fixture's channel 1 in the DMX image; 0 when universe or address is 0.
    int getChannelOffset() const;

    int getProfileID() const { return profileID; }
    // Rebuilds the values from the new profile and updates the patch.
    void setProfileID (int newProfileID);
    juce::WeakReference<CProfile> getProfile() const;
    int getCell() const { return cell; }

    juce::String getLayer() const { return layer; }
    void setLayer (const juce::String& newLayer) { layer = newLayer; }

    // Set when the fixture's channels collide with a fixture of lower id.
    bool hasAddressConflict() const { return addressConflict.load(); }
    void setAddressConflict (bool conflict) { addressConflict.store (conflict); }

    juce::WeakReference<CParameterValue> getParameterValue (const juce::String& type) const;
    juce::Array<juce::WeakReference<CParameterValue>> getParameterValues() const;
    // The values without a list of weak references, for walks over many fixtures on the message thread
    // (which alone changes them).
    int getNumParameterValues() const { return values.size(); }
    CParameterValue* getParameterValuePointer (int index) const { return values[index]; }

    void setHighlight (bool on);
    // Recreates the values from the profile; every change stacked on the old values goes with them.
    void rebuild();

    // Computes the fixture's values for the time nowMs and writes its footprint into the 4096-byte image.
    // A fixture whose universe or address is out of range is computed but not written; a footprint that
    // runs past the image's end is cut there. Takes the engine's render lock.
    void writeDMX (juce::uint8* image, juce::int64 nowMs);
    // writeDMX for the render tick, which holds the render lock already. Values whose stacks have
    // settled are not evaluated again. True while a change of the fixture still runs. cueListState
    // numbers the state of all cue lists (see CParameterValue::writeDMX); 0 when unknown.
    bool render (juce::uint8* image, juce::int64 nowMs, juce::uint64 cueListState = 0);
    // Render-thread hints, given a few fixtures ahead of render so that the chain fixture, value list,
    // values, change lists and changes is in the cache when it is rendered. Stage 0 comes first.
    void prefetchForRender (int stage) const
    {
        if (stage == 0)
            __builtin_prefetch (values.data());
        else
            for (auto* value : values)
                value->prefetchForRender (stage - 1);
    }
    // Appends the steps that render this fixture to a render plan: one per value, in order, the first
    // clearing the footprint where the values leave bytes unwritten. Nothing for a fixture not yet ready.
    // Under the render lock.
    void appendRenderSteps (std::vector<CRenderPlan::Step>& steps) const;
    // The plain render the shortcuts are checked against: every change evaluated, the footprint built
    // apart and copied in. The caller holds the render lock.
    bool renderInFull (juce::uint8* image, juce::int64 nowMs);

    bool hasProgrammerChange() const;
    // Level of the first intensity value before master and blackout; 0 without one.
    float getIntensity() const;
    // The colour of the fixture's colour parameters' targets, white when it has none.
    juce::Colour getDisplayColour() const;

    // Pan and tilt output mirrored (1 - v). Toggled directly by the fixture settings.
    std::atomic<bool> panInvert { false };
    std::atomic<bool> tiltInvert { false };

private:
    void applyDefaultOverrides (const juce::var& overrides);
    // Where the fixture's bytes start in the image and how many fit; -1 when it is not patched into it.
    int getImageOffset (int& length) const
    {
        length = 0;
        const int u = universe.load (std::memory_order_relaxed);
        const int a = address.load (std::memory_order_relaxed);
        if (u < 1 || u > numUniverses || a < 1 || a > numChannelsPerUniverse)
            return -1;

        const int offset = (u - 1) * numChannelsPerUniverse + (a - 1);
        length = juce::jmin (footprintSize, dmxImageSize - offset);
        return offset;
    }
    // The same as a range of the image; null when the fixture is not patched into it.
    juce::uint8* getImageRange (juce::uint8* image, int& length) const
    {
        const int offset = image != nullptr ? getImageOffset (length) : (length = 0, -1);
        return offset >= 0 ? image + offset : nullptr;
    }
    // Whether the render must clear the footprint before its values write into it.
    bool mustClearFootprint (int length) const { return ! (coversFootprint && length == footprintSize); }
    // Whether the values write every byte of a footprint of that size, so that render need not clear it.
    static bool valuesCoverFootprint (const juce::OwnedArray<CParameterValue>& valuesToCheck, int size);
    float getTargetOf (const juce::String& type) const;

    // What the render reads on every tick comes first, in the object's first cache line.
    juce::OwnedArray<CParameterValue> values;
    std::atomic<int> universe { 1 };
    std::atomic<int> address { 1 };
    int footprintSize = 0;
    std::atomic<bool> ready { false };
    bool coversFootprint = false;

    juce::String layer;
    std::atomic<bool> addressConflict { false };
    int profileID = 0;
    int cell = 0;
    juce::HashMap<juce::String, juce::WeakReference<CParameterValue>> valueIndex { 101 };
    // Used by renderInFull only; the tick writes straight into the image.
    juce::HeapBlock<juce::uint8> footprintImage;

    JUCE_DECLARE_WEAK_REFERENCEABLE (CFixture)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CFixture)
};
