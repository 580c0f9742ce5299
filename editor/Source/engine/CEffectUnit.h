#pragma once

#include "CEffect.h"

#include <juce_core/juce_core.h>

#include <atomic>

// One waveform of an effect, shared by its effect and every change made from it; all of them share one
// running position. This holds the run state and the link the value computation needs; the waveform
// itself is filled in with effects.
class CEffectUnit : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<CEffectUnit>;

    CEffectUnit() = default;

    int getUnitID() const { return unitID; }
    void setUnitID (int newID) { unitID = newID; }

    // The owning effect; null for a unit of its own.
    juce::WeakReference<CEffect> getEffect() const { return effect; }
    void setEffect (CEffect* owner) { effect = owner; }

    // A relative unit lays its output around the value beneath instead of replacing it.
    bool isRelative() const { return relative.load(); }
    void setRelative (bool shouldBeRelative) { relative.store (shouldBeRelative); }

    // Run state, written on the render thread; reset also from the message thread.
    void start (juce::int64 nowMs);
    void reset();
    bool isRunning() const { return running.load(); }
    bool isFinished() const { return finished.load(); }

    // The unit's output for one fixture at the render clock.
    float getValue (juce::int64 nowMs, int fixtureID);

    juce::var toJSON() const;
    bool fromJSON (const juce::var& json);

private:
    int unitID = 0;
    juce::WeakReference<CEffect> effect;
    std::atomic<bool> relative { false };

    std::atomic<juce::int64> lastTime { 0 };
    std::atomic<juce::int64> startTime { 0 };
    std::atomic<bool> running { false };
    std::atomic<bool> finished { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CEffectUnit)
};
