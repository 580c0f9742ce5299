#pragma once

#include "CEffectUnit.h"
#include "CSourceWord.h"
#include "Easing.h"

#include <juce_core/juce_core.h>

#include <atomic>

class CFixture;
class CCueList;

// One timed instruction for one parameter of one fixture: go to endValue after a delay, over a fade,
// along a curve, optionally moved by an effect unit, with a priority and a record of its source.
// Stacked copies are evaluated on the render thread every tick; the numbers that the message thread
// may read or edit meanwhile are atomic.
class alignas (64) CParameterValueChange
{
public:
    static constexpr const char* sourceProgrammer = "programmer";
    static constexpr const char* sourceCue = "cue";
    static constexpr const char* subTypePreset = "preset";
    static constexpr const char* subTypeEffect = "effect";

    static constexpr int programmerPriority = 99;

    CParameterValueChange() = default;
    explicit CParameterValueChange (float endValue);
    explicit CParameterValueChange (const juce::var& json);
    virtual ~CParameterValueChange();

    // Copies the stored fields; the copy shares the effect unit and starts idle.
    CParameterValueChange (const CParameterValueChange& other);
    CParameterValueChange& operator= (const CParameterValueChange& other);

    // The value at the render clock; below 0 when the change gives no value. Render thread.
    virtual float getValue (juce::int64 nowMs);
    // getValue for the render tick, which also learns whether the change still runs afterwards. A plain
    // fade or release under way (started, past its delay and short of its end, without effect or
    // progress report) is computed here inline, to the same bits as getValue would give; anything else
    // goes through getValue.
    float evaluate (juce::int64 nowMs, bool& stillRunning)
    {
        constexpr auto relaxed = std::memory_order_relaxed;
        if (started.load (relaxed) && ! finished.load (relaxed) && ! hasUnit.load (relaxed) && ! reportsProgress.load (relaxed))
        {
            const bool isRelease = releasing.load (relaxed);
            const float fade = isRelease ? fadeOutTime.load (relaxed) : fadeInTime.load (relaxed);
            const float delay = isRelease ? delayOutTime.load (relaxed) : delayInTime.load (relaxed);
            const double t = secondsSince (startTime.load (relaxed), nowMs) - delay;
            if (t >= 0.0 && t < fade)
            {
                // A release runs from the end value back to the start value.
                const float from = isRelease ? endValue.load (relaxed) : startValue.load (relaxed);
                const float to = isRelease ? startValue.load (relaxed) : endValue.load (relaxed);
                const float v = from + (to - from) * easedProgress (t, fade, curve.load (relaxed));
                currentValue.store (v, std::memory_order_release);
                stillRunning = true;
                return v;
            }
        }

        const float v = getValue (nowMs);
        stillRunning = ! isSettled();
        return v;
    }
    // The next evaluation starts the fade back from endValue to startValue.
    virtual void startRelease();
    // Always succeeds; missing keys read as 0 or empty.
    virtual bool fromJSON (const juce::var& json);
    virtual juce::var toJSON() const;

    // --- stored fields
    float getEndValue() const { return endValue.load(); }
    void setEndValue (float v) { endValue.store (v); noteEdit(); }
    float getStartValue() const { return startValue.load(); }
    void setStartValue (float v) { startValue.store (v); noteEdit(); }
    float getFadeInTime() const { return fadeInTime.load(); }
    void setFadeInTime (float seconds) { fadeInTime.store (seconds); noteEdit(); }
    float getFadeOutTime() const { return fadeOutTime.load(); }
    void setFadeOutTime (float seconds) { fadeOutTime.store (seconds); noteEdit(); }
    float getDelayInTime() const { return delayInTime.load(); }
    void setDelayInTime (float seconds) { delayInTime.store (seconds); noteEdit(); }
    float getDelayOutTime() const { return delayOutTime.load(); }
    void setDelayOutTime (float seconds) { delayOutTime.store (seconds); noteEdit(); }
    int getPriority() const { return priority.load(); }
    void setPriority (int p) { priority.store (p); noteEdit(); }
    int getCurve() const { return curve.load(); }
    void setCurve (int c) { curve.store (c); noteEdit(); }

    // Source words are set before the change is stacked and not changed afterwards.
    const juce::String& getSourceType() const { return sourceType.getText(); }
    const CSourceWord& getSourceWord() const { return sourceType; }
    void setSourceType (const CSourceWord& type);
    const juce::String& getSourceSubType() const { return sourceSubType.getText(); }
    const CSourceWord& getSubTypeWord() const { return sourceSubType; }
    void setSourceSubType (const CSourceWord& subType) { sourceSubType = subType; }
    int getSourceID() const { return sourceID; }
    void setSourceID (int newID) { sourceID = newID; }
    int getSourceID2() const { return sourceID2; }
    void setSourceID2 (int newID) { sourceID2 = newID; }
    bool isProgrammer() const { return fromProgrammer; }
    bool isFromCue() const { return fromCue; }

    // The attached unit; null once a finished release has let go of it. Message thread.
    CEffectUnit::Ptr getEffectUnit() const { return unitLetGo.load() ? nullptr : effectUnit; }
    void setEffectUnit (CEffectUnit::Ptr unit);

    // --- runtime
    juce::WeakReference<CFixture> getFixture() const { return fixture; }
    void setFixture (juce::WeakReference<CFixture> owner) { fixture = owner; }

    // Makes a fresh copy (one that no value holds yet) a "cue" change of the list and cue, with the given
    // priority. A time override of 0 or more replaces its fades, and when 0 its delays. One edit is
    // counted for all of it.
    void prepareForCue (CCueList& list, int newCueID, int newPriority, float timeOverride);

    // The cue list and cue that applied the change. The list is looked up here, on the message thread,
    // so that the render thread reaches it without the engine's map lock.
    void setCueIDs (int newCueListID, int newCueID);
    // The same with the list of that id already at hand.
    void setCueIDs (CCueList& list, int newCueID);
    int getCueListID() const { return cueListID; }
    int getCueID() const { return cueID; }
    // For a "cue" change, its cue list while that list exists under its id; null otherwise.
    juce::WeakReference<CCueList> getCueList() const;
    // The same as a plain pointer, for the render thread (which holds the render lock, so the list
    // cannot go meanwhile): no reference count is touched.
    CCueList* getCueListPointer() const;
    // getCueListPointer for the render tick, remembered while the cue lists' state stands (see
    // CEngine::followCueLists, which also counts every edit of a change as a new state; 0 when unknown).
    // Render thread, under the render lock.
    CCueList* getCueListForRender (juce::uint64 cueListState)
    {
        if (cueListState == 0 || cueListState != renderListState)
        {
            renderList = getCueListPointer();
            renderListState = cueListState;
        }
        return renderList;
    }

    void setReportsProgress (bool shouldReport) { reportsProgress.store (shouldReport); }
    // Sends the progress (0..1) to the cue list, in steps of more than 0.001.
    void reportProgress (float progress);

    bool isReleasing() const { return releasing.load(); }
    bool isFinished() const { return finished.load(); }
    // Settled: finished, not releasing and without an effect unit (an effect change never settles).
    // Its value stays its end value until the change is edited, so it needs no evaluation.
    bool isSettled() const
    {
        return finished.load (std::memory_order_relaxed) && ! releasing.load (std::memory_order_relaxed)
            && ! hasUnit.load (std::memory_order_relaxed);
    }
    // The value of a settled change, as getValue would give it. Render thread.
    float getSettledValue();
    // A "cue" change that was given a cue list id, whether or not that list exists now.
    bool namesCueList() const { return namesList; }
    float getCurrentValue() const { return currentValue.load(); }
    juce::int64 getStamp() const { return stampTicks.load(); }

    // Takes a stacking stamp (newer than any earlier one) and sets currentValue to startValue.
    void stamp();

    // Stacking order: priority, then age; never 0, so a new change goes above its equals.
    static int compareElements (const CParameterValueChange& a, const CParameterValueChange& b);

    // Rises with every edit of any change through its setters, startRelease or its cue ids: a settled
    // stack's result holds for as long as this stays the same.
    static juce::uint64 getEditCount() { return editCount.load(); }

private:
    friend class CParameterValue;

    // The stored fields of operator=, without counting an edit.
    void copyStoredFields (const CParameterValueChange& other);
    // setCueIDs without counting an edit.
    void takeCueIDs (CCueList& list, int newCueID);
    float jumpToEnd (float to);
    // Fade time from the render clock; a product rather than a quotient, as it sits on every fade's
    // critical path on every tick.
    static double secondsSince (juce::int64 startMs, juce::int64 nowMs) { return (double) (nowMs - startMs) * 0.001; }
    // A fade's progress 0..1 at t seconds into it, along its curve; a fade of no length is complete.
    static float easedProgress (double t, float fade, int curveNumber)
    {
        const float p = fade > 0.0f ? juce::jlimit (0.0f, 1.0f, (float) (t / fade)) : 1.0f;
        return curveNumber != curveLinear ? applyEasing (curveNumber, p) : p;
    }
    // The value v of a fade at progress p moved by a running effect unit.
    float applyEffect (CEffectUnit& unit, juce::int64 nowMs, float from, float to, float p, bool isRelease);
    static void noteEdit() { editCount.fetch_add (1); }
    inline static std::atomic<juce::uint64> editCount { 0 };
    // Drops every weak reference to this change while it waits to be deleted off the render thread.
    void detachWeakReferences() { masterReference.clear(); }

    // What the render reads on every tick comes first, so that a change in a fade costs it one or two
    // cache lines rather than three.
    std::atomic<float> startValue { 0.0f };
    std::atomic<float> endValue { -1.0f };
    std::atomic<float> fadeInTime { 0.0f };
    std::atomic<float> delayInTime { 0.0f };
    std::atomic<juce::int64> startTime { 0 };
    std::atomic<float> currentValue { 0.0f };
    std::atomic<int> curve { 0 };
    std::atomic<bool> started { false };
    std::atomic<bool> finished { false };
    std::atomic<bool> releasing { false };
    std::atomic<bool> reportsProgress { false };
    // Whether effectUnit is set; the render reads this rather than the pointer, which only the message
    // thread touches.
    std::atomic<bool> hasUnit { false };
    // The source type's words as flags, so that the render compares no text.
    bool fromProgrammer = false;
    // A "cue" change given a cue list id (namesCueList).
    bool namesList = false;
    // Render-thread scratch of the owning value.
    bool marked = false;
    // Stacked but not yet evaluated: its fade starts from what the stack shows beneath it on the tick it
    // first renders. Set by the owning value under the render lock.
    bool startPending = false;
    CCueList* renderList = nullptr;
    juce::uint64 renderListState = 0;

    // The second cache line holds what a release and a stacking look at in every change of a stack: its
    // source and ids, priority and stamp, so that a Go reads one line of each change it passes.
    std::atomic<float> fadeOutTime { 0.0f };
    std::atomic<float> delayOutTime { 0.0f };
    int cueListID = 0;
    int cueID = 0;
    CSourceWord sourceType;
    std::atomic<int> priority { 1 };
    int sourceID = 0;
    int sourceID2 = 0;
    bool fromCue = false;
    std::atomic<juce::int64> stampTicks { 0 };

    CSourceWord sourceSubType;
    CEffectUnit::Ptr effectUnit;
    juce::WeakReference<CFixture> fixture;
    juce::WeakReference<CCueList> cueList;
    std::atomic<float> lastProgress { 0.0f };
    // Set on a change that fades in from the level on stage (a cue run afresh over its own earlier change):
    // the level beneath it, on which a relative effect rides once faded in. Below 0 on every other change.
    std::atomic<float> effectBase { -1.0f };
    // Raised by the render thread when a finished release lets go of its unit. The pointer itself is only
    // written on the message thread, so readers there never see it change under them, and the unit is
    // freed with the change on the message thread rather than on the render thread.
    std::atomic<bool> unitLetGo { false };

    JUCE_DECLARE_WEAK_REFERENCEABLE (CParameterValueChange)
    JUCE_LEAK_DETECTOR (CParameterValueChange)
};
