#pragma once

#include "CChangeListener.h"
#include "CCue.h"
#include "CIdentifiedObject.h"
#include "COwnedMap.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>

// Numbered cues played in number order with tracking: going forward applies every cue on the way, going
// back releases them. A level (its dimmer) scales the list's intensities and can start and stop it; cues
// may follow by themselves when the one before has finished; Move In Black presets the moves of a cue in
// the cue before it while the fixtures are dark.
//
// Everything runs on the message thread except setCueProgress, which the render thread calls. That call
// only writes atomics; the engine's output notifier, which runs while anything renders, turns them into
// the change message and the cue-finished step, so a settled list wakes nothing. Structural edits of the
// cues take the engine's render lock.
class CCueList : public CIdentifiedObject,
                 public juce::ChangeBroadcaster,
                 public CChangeListener
{
public:
    static constexpr int priorityLow = 10;
    static constexpr int priorityNormal = 50;
    static constexpr int priorityHigh = 60;
    static constexpr int prioritySuper = 100;

    explicit CCueList (int cueListID = 0);
    ~CCueList() override;

    bool fromJSON (const juce::var json) override;
    juce::var toJSON() override;
    void setName (juce::String newName) override;
    void changeMessage (CChangeBroadcaster*, const juce::String) override {}

    // --- playback (fade time -1: each cue's own times, 0: instant)
    void go();
    void back();
    void goToCue (int cueID, float fadeTime);
    void goToCueIndex (int index, float fadeTime);
    void flash (bool down);
    void toggle();
    void off (bool immediate, bool intensityFirst);
    // The cue a go would run; wrapped tells whether it came round from the end.
    juce::WeakReference<CCue> getNextCue (bool& wrapped) const;

    // Level 0..1 of the list's intensities, read on the render thread. Raising it from 0 may start the
    // list, lowering it to 0 may switch it off.
    void setDimmer (float level);
    float getDimmer() const { return dimmer.load(); }

    // Called on the render thread by the change that carries a running cue's progress (0..1). Takes
    // only the cue map's short lock and allocates nothing.
    virtual void setCueProgress (int cueID, float progress);
    // Delivers what the render thread reported since the last call: the change message and the
    // cue-finished step. Message thread; the engine's notifier calls it in the render period after a report.
    void deliverRenderReports();
    // The step after the current cue has finished: its Move-In-Black changes, its script and a following
    // cue. Acts only when the cue is still the current one.
    void cueFinished (int cueID);

    // --- cues
    int getNextCueID (int afterCueID) const;
    bool addNewCue();
    // On success the list owns the cue; on false the caller keeps it.
    bool insertCue (CCue* cue, int afterCueID);
    void deleteCue (int cueID);
    bool moveCue (int oldCueID, int newCueID);
    void sortCues();
    void updateMoveInBlack();

    int getNumCues() const { return cues.size(); }
    juce::WeakReference<CCue> getCue (int index) const { return cues.getAt (index); }
    juce::WeakReference<CCue> getCueByID (int cueID) const { return cues.get (cueID); }
    juce::WeakReference<CCue> getCurrentCue() const { return cues.getAt (currentCueIndex.load()); }
    juce::WeakReference<CCue> getFirstCue() const { return cues.getFirst(); }
    juce::WeakReference<CCue> getLastCue() const { return cues.getLast(); }
    int indexOfCue (const juce::WeakReference<CCue>& cue) const;
    int getCurrentCueIndex() const { return currentCueIndex.load(); }
    bool isRunning() const { return currentCueIndex.load() >= 0; }

    // --- options: plain setters, no message
    int getPriority() const { return priority.load(); }
    void setPriority (int newPriority) { priority.store (newPriority); }
    bool isHTP() const { return htp.load(); }
    void setHTP (bool shouldBeHTP) { htp.store (shouldBeHTP); }
    bool isAutoStart() const { return autoStart; }
    void setAutoStart (bool shouldAutoStart) { autoStart = shouldAutoStart; }
    bool isAutoOff() const { return autoOff; }
    void setAutoOff (bool shouldAutoOff) { autoOff = shouldAutoOff; }
    bool isLoop() const { return loop; }
    void setLoop (bool shouldLoop) { loop = shouldLoop; }
    float getOffTime() const { return offTime; }
    void setOffTime (float seconds) { offTime = seconds; }

    // Runs a finished cue's script. The script engine installs its runner; without one, scripts are
    // not run.
    using ScriptRunner = std::function<void (const juce::String& script)>;
    static void setScriptRunner (ScriptRunner runner);

private:
    // Adds a cue whose id is free, keeps the current cue current and announces the change.
    void storeCue (CCue* cue);
    void setCurrentIndex (int index);
    int indexOfID (int cueID) const;

    COwnedMap<CCue> cues;
    std::atomic<int> currentCueIndex { -1 };
    // The current cue's id, for the render thread's comparison.
    std::atomic<int> currentCueID { 0 };
    std::atomic<float> dimmer { 1.0f };
    bool autoStart = true;
    bool autoOff = true;
    float offTime = 1.0f;
    bool loop = false;
    std::atomic<int> priority { priorityNormal };
    std::atomic<bool> htp { true };
    float savedDimmer = 0.0f;
    bool flashWasOn = false;

    // Written by the render thread, taken by deliverRenderReports.
    std::atomic<bool> progressReported { false };
    std::atomic<int> finishedCueID { 0 };

    static ScriptRunner& scriptRunner();

    JUCE_DECLARE_WEAK_REFERENCEABLE (CCueList)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CCueList)
};
