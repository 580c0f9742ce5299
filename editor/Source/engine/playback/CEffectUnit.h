#pragma once

#include "CEffect.h"

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <memory>
#include <vector>

// One waveform generator of an effect: moves one parameter type of its target fixtures along a curve, each
// fixture offset in phase. Shared (reference-counted) by its effect and by every change made from it; all
// of them share one running position.
//
// Threads: the render thread starts the unit and evaluates it; the message thread edits its settings and
// resets it. Settings are never edited in place: an edit builds a new copy and swaps it in whole, and the
// render thread reads whichever copy is current without waiting for anything. A replaced copy is freed
// once no evaluation can still be reading it.
class CEffectUnit : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<CEffectUnit>;

    // Every stored setting; the defaults are those of a new unit. Each has the name of its JSON key.
    struct Settings
    {
        juce::String targetType { "dimmer.dimmer" };
        float speed = 30.0f;  // beats per minute
        float rate = 0.25f;   // waveform cycles per beat
        bool useSpeedMaster = false;
        int sourceType = 0;   // 0 is the waveform; any other source outputs 0
        float sourceLowValue = 0.0f;
        float sourceHighValue = 1.0f;
        bool oneShot = false;
        int block = 0;        // above 0: targets in blocks of this size share a phase position
        int group = 0;        // above 0: phase positions repeat every this many positions
        bool symmetric = false;
        bool relative = false;
        int direction = 0;    // 0 forward from the start, 1 backward from the end
        bool bounce = false;
        juce::Array<float> phases { 0.0f };
        juce::Array<int> targetFixtures;
        juce::Array<juce::Point<float>> points { juce::Point<float> (0.0f, 0.0f), juce::Point<float> (1.0f, 1.0f) };
        juce::Array<float> ratios { 1.0f, 1.0f };
    };

    CEffectUnit();
    // Copies every setting; the copy has unit id 0, no effect and a fresh run state.
    CEffectUnit (const CEffectUnit& other);
    CEffectUnit& operator= (const CEffectUnit&) = delete;
    ~CEffectUnit() override;

    int getUnitID() const { return unitID.load(); }
    void setUnitID (int newID) { unitID.store (newID); }

    // The owning effect; null for a copy or a unit of a change's own. Message thread.
    juce::WeakReference<CEffect> getEffect() const { return effect; }
    void setEffect (CEffect* owner) { effect = owner; }

    // --- settings (message thread)
    Settings getSettings() const;
    void setSettings (const Settings& newSettings);
    // Changes some settings in one swap: edit receives a copy of the current settings.
    template <class Edit>
    void editSettings (Edit&& edit)
    {
        auto next = getSettings();
        edit (next);
        setSettings (next);
    }

    juce::String getTargetType() const;
    juce::Array<int> getTargetFixtures() const;
    // The targets become the programmer's selection, in selection order.
    void setTargetsFromSelection();
    // Reorders the targets at random (a generator seeded with the clock).
    void shuffleTargets();

    bool isOneShot() const;

    // A relative unit lays its output around the value beneath instead of replacing it. Any thread.
    bool isRelative() const { return relative.load(); }
    void setRelative (bool shouldBeRelative);

    // --- run state (render thread; reset also from the message thread)
    void start (juce::int64 nowMs);
    void reset();
    bool isRunning() const { return running.load(); }
    bool isFinished() const { return finished.load(); }

    // The fixture's phase offset in cycles, and whether it gets the mirrored value; 0 and false for a
    // fixture that is not a target.
    float getPhase (int fixtureID, bool& invert) const;
    // The unit's output for one fixture at the render clock; advances the run. Allocates nothing.
    float getValue (juce::int64 nowMs, int fixtureID);

    juce::var toJSON() const;
    // Reads every key; absent keys read as 0, false or empty. Always true.
    bool fromJSON (const juce::var& json);

private:
    struct Published;
    class ReadScope;

    void publish (const Settings& newSettings);
    void freeRetired();

    std::atomic<int> unitID { 0 };
    juce::WeakReference<CEffect> effect;

    std::atomic<Published*> current { nullptr };
    mutable std::atomic<int> readers { 0 };
    // Serialises writers only; the render thread never takes it.
    juce::CriticalSection writeLock;
    std::vector<std::unique_ptr<Published>> retired;
    std::atomic<bool> relative { false };

    // Touched only by renders, which the render lock runs one after another: relaxed order suffices,
    // and evaluating every target on every tick pays for no fence.
    std::atomic<juce::int64> lastTime { 0 };
    std::atomic<double> position { 0.0 };
    std::atomic<bool> forward { true };

    std::atomic<bool> running { false };
    std::atomic<bool> finished { false };

    JUCE_LEAK_DETECTOR (CEffectUnit)
};
