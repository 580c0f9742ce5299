#pragma once

#include "CParameter.h"
#include "CParameterValueChange.h"

#include <atomic>
#include <memory>
#include <utility>
#include <vector>

class CCueList;
class CEngine;
class CFixture;

// The live value of one parameter of one patched fixture: a stack of changes ordered by priority and
// age (the last is on top), evaluated every render tick into the fixture's footprint.
//
// The stack is edited on the message thread and evaluated (and pruned) on the render thread; both do so
// under the engine's render lock. The render side allocates nothing: its scratch space is reserved when
// changes are added, and changes it drops are parked and freed on the message thread by the next edit.
class alignas (64) CParameterValue
{
public:
    CParameterValue (const CParameter& parameter, juce::WeakReference<CFixture> fixture);
    virtual ~CParameterValue();

    // Computes the value for the render clock and writes it through the parameter's channel into the
    // fixture's footprint block. Render thread; the caller holds the render lock (the fixture does).
    // A stack whose changes have all settled is not evaluated again until it is edited. True while a
    // change still runs (fade, delay, release or effect): the value must be rendered again.
    // cueListState numbers the state (ids, dimmers, HTP modes) of all cue lists, changing whenever any of
    // them moves; an intensity stack bound to a cue list stays settled only within one state, and not at
    // all when the state is unknown (0).
    bool writeDMX (juce::uint8* footprint, int footprintSize, juce::int64 nowMs, juce::uint64 cueListState = 0);
    // Render-thread hints that pull the stack towards the cache a few steps ahead of its render: stage 0
    // the value, stage 1 the change list, stage 2 the changes themselves (each stage after the one before).
    void prefetchForRender (int stage) const
    {
        // A change's tick reads only its first cache line.
        if (stage == 0)
        {
            // Both cache lines of what the tick reads of the value itself.
            __builtin_prefetch (this);
            __builtin_prefetch (reinterpret_cast<const char*> (this) + 64);
        }
        else if (stage == 1)
            __builtin_prefetch (changes.data());
        else
            for (size_t i = liveFrom; i < changes.size(); ++i)
                __builtin_prefetch (changes[i].get());
    }

    // The same, evaluating every change of the stack on every call: the plain path the settled shortcuts
    // are checked against.
    bool writeDMXInFull (juce::uint8* footprint, int footprintSize, juce::int64 nowMs);

    // Takes ownership and stacks the change above every change of lower or equal priority.
    void addChange (CParameterValueChange* change, bool releaseSameSource);
    // Releases the changes of a source: cueListID and cueID of 0 match any. The matching top change
    // fades (fadeOutTime >= 0.001 s; below 0 means its own time) back to the value beneath; every other
    // match is deleted at once.
    void release (const CSourceWord& sourceType, int cueListID, int cueID, float fadeOutTime, float delayOutTime);
    // addChange and release for a walk over many values that holds the render lock for all of them. A level
    // on stage of 0 or more (see takeOffCueUnderLock) is where the change fades in from, in place of the
    // level beneath it.
    void addChangeUnderLock (std::unique_ptr<CParameterValueChange> change, bool releaseSameSource,
                             float levelOnStage = -1.0f);
    void releaseUnderLock (const CSourceWord& sourceType, int cueListID, int cueID, float fadeOutTime, float delayOutTime);
    // For a cue that runs afresh: deletes the cue's changes here at once and returns the level they left on
    // stage where the cue's new change of the given list and priority lands, so that the new change fades
    // from there and nothing falls to what lies beneath for a tick. That is the level of the change it lands
    // on, or for an intensity of an HTP list the list's own level (its uppermost change that gives one).
    // -1 when the cue had no change here: the new change then starts from beneath, as any other.
    float takeOffCueUnderLock (int cueListID, int cueID, CCueList& list, int priority);
    // A copy of the change to stack here, made in the memory of a change this value deleted when it kept
    // one: a Go after a Back or a release allocates nothing. Message thread.
    std::unique_ptr<CParameterValueChange> makeChange (const CParameterValueChange& from);
    void clearChanges();

    // The highlight value while highlighted, else the default override when set, else the default.
    float getBaseValue() const;
    // The last computed value, before inversion, master and blackout.
    float getValue() const { return value.load(); }
    // The top change's end value, or the base value when nothing is stacked.
    float getTargetValue() const;
    juce::WeakReference<CParameterValueChange> getTopChange() const;
    juce::String getSourceType() const;
    juce::String getSourceSubType() const;
    bool hasProgrammerChange() const;
    // The preset name, "~" and the effect name, or the option name of the target value.
    juce::String getDisplayText() const;

    void setHighlight (bool on);
    bool isHighlighted() const { return highlight.load(); }
    // A per-fixture default; -1 means the profile's default.
    void setDefaultOverride (float newDefault) { defaultOverride.store (newDefault); }
    float getDefaultOverride() const { return defaultOverride.load(); }
    // Intensity values are scaled by cue-list dimmers and master, merged HTP and zeroed by blackout.
    bool isIntensity() const { return intensity.load(); }
    void setIntensity (bool isIntensityValue) { intensity.store (isIntensityValue); }

    const CParameter& getParameter() const { return parameter; }

private:
    using ChangePtr = std::unique_ptr<CParameterValueChange>;

    CParameterValueChange* getTop() const { return changes.empty() ? nullptr : changes.back().get(); }
    bool render (juce::uint8* footprint, int footprintSize, juce::int64 nowMs, bool evaluateAll, juce::uint64 cueListState);
    float evaluateStack (juce::int64 nowMs, float base, bool evaluateAll, juce::uint64 cueListState, juce::uint64 edits,
                         bool& running);
    // After a pass over the whole stack: how many changes at its bottom the next renders may skip.
    void findShadowedChanges (juce::uint64 cueListState);
    // Whether the change at index i gives nothing the result shows: a change above it decides the result
    // in its place.
    bool isShadowed (size_t i, juce::uint64 cueListState);
    void forgetShadowedChanges() { liveFrom = 0; }
    // getBaseValue for a highlight read once.
    float baseValueFor (bool highlighted) const;
    void reserveScratch();
    void stackUnderLock (ChangePtr change);
    // Destroys a change taken off the stack and keeps its memory for makeChange, or frees it when one
    // block is kept already.
    void recycle (ChangePtr change);
    void clearRetired();
    void removeMarkedChanges();
    // Holds the value back from the render while the engine's change batch is open.
    void joinOpenBatch();
    void markDirtyUnlessBatched();

    // What the render reads on every tick comes first: with the object aligned to a cache line, a value
    // costs the render two lines (the prefetch above asks for both).
    std::vector<ChangePtr> changes;
    CEngine* engine;

    std::atomic<float> value { 0.0f };
    std::atomic<float> defaultOverride { -1.0f };
    float settledResult = 0.0f;
    std::atomic<bool> highlight { false };
    std::atomic<bool> intensity { false };
    // The axes a fixture's inversion flags mirror; known from the type, so the render compares no text.
    bool isPan = false;
    bool isTilt = false;

    // The stack's result while every change in it has settled; cleared by every stack edit, void once any
    // change has been edited since (the changes' edit count moved), and for a stack bound to cue lists
    // void once the cue lists' state moved. Render side, under the lock.
    bool stackSettled = false;
    bool settledOnLists = false;
    bool settledOnBase = false; // the result is the base value, read again on every render
    bool renderedOnce = false;

    // The shadowed bottom of the stack: the changes below liveFrom give nothing the result shows (a
    // change above them of the same HTP list, or for a value that is not an intensity any change above
    // them, decides it), and have nothing to do before liveUntilMs (settled, or a started release that
    // ends then), so the render passes them by while the changes' edits and the cue lists' state stand
    // as they were at the last pass (settledAtEdit, settledAtListState). A crossfade then costs what a
    // plain fade does. Render side, under the lock; stack edits clear it.
    juce::uint8 liveFrom = 0;
    bool liveBelowDependsOnLists = false;
    bool liveBelowRunning = false;

    juce::uint64 settledAtEdit = 0;
    juce::uint64 settledAtListState = 0;
    juce::int64 liveUntilMs = 0;

    // The change batch of the value's latest edit: until the render may show that batch, the value shows
    // what it showed before, so that every value the batch edits moves on one tick.
    std::atomic<juce::uint64> heldBatch { 0 };

    // The parameter's channel and default, copied here beside the rest of the render's reads.
    const CChannel channel;
    const float defaultValue;
    juce::WeakReference<CFixture> fixture;

    // Render scratch: the latest level of each HTP cue list past the first few, by list.
    std::vector<std::pair<const CCueList*, float>> htpLevels;
    const CParameter parameter;
    // Changes dropped by the render thread, already unreachable through weak references.
    std::vector<ChangePtr> retired;
    // The memory of one deleted change, for makeChange; message thread.
    struct SpareBlock
    {
        void operator() (void* block) const;
    };
    std::unique_ptr<void, SpareBlock> spare;

    JUCE_DECLARE_WEAK_REFERENCEABLE (CParameterValue)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CParameterValue)
};
