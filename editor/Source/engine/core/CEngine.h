#pragma once

#include "CChangeBroadcaster.h"
#include "CNewestFrameSlot.h"
#include "COwnedMap.h"
#include "CProgrammer.h"
#include "CRenderPlan.h"
#include "TavloConstants.h"

#include "CCueList.h"
#include "CEffect.h"
#include "CExecuter.h"
#include "CFixture.h"
#include "CGroup.h"
#include "CLayout.h"
#include "CPreset.h"
#include "CProfile.h"
#include "CSequence.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <vector>

class CDMXInterface;
class CArtNetInterface;
class CSACNInterface;
class CSerialDMXInterface;

// The show engine: owns every show object, the programmer, the outputs and the DMX image, and renders
// the image every 25 ms on its high-resolution timer.
class CEngine : public juce::DeletedAtShutdown,
                public juce::HighResolutionTimer,
                public CChangeBroadcaster
{
public:
    static constexpr int renderPeriodMs = 25;

    ~CEngine() override;

    static CEngine* getInstance();
    // For tests: deletes the engine so that the next getInstance builds a fresh one.
    static void deleteInstance();

    // --- project state
    // Asks for a render at the next tick. Any thread; off the render thread it also wakes the
    // "dmxOutput" notifier when that has gone to sleep.
    void markDirty();
    // Stored only when it differs: every change a Go stacks marks the project changed.
    void setChanged (bool hasChanged)
    {
        if (changed.load (std::memory_order_relaxed) != hasChanged)
            changed.store (hasChanged);
    }
    bool isChanged() const { return changed.load(); }
    bool isLoading() const { return loading.load(); }
    juce::String getProjectID() const { return projectID; }
    void setProjectID (const juce::String& newID);
    juce::String getProjectName() const { return projectName; }
    void setProjectName (const juce::String& newName) { projectName = newName; }
    juce::String getProjectUniqueID();
    void setProjectUniqueID (const juce::String& newID) { projectUniqueID = newID; }

    // The show model to and from the project object (CProjectModel does the work). toJSON on the message
    // thread; fromJSON expects an engine emptied by clearAll, skips what is broken and always returns true.
    void toJSON (juce::DynamicObject* project, bool fixturesOnly);
    bool fromJSON (const juce::var& project);
    // What the last fromJSON skipped, one line each, for the application to show.
    juce::StringArray getLoadProblems() const { return loadProblems; }

    CProgrammer& getProgrammer() { return programmer; }

    CArtNetInterface* getArtNetInterface() const { return artNetInterface; }
    CSACNInterface* getSACNInterface() const { return sacnInterface; }
    CSerialDMXInterface* getSerialInterface() const { return serialInterface; }
    const juce::OwnedArray<CDMXInterface>& getInterfaces() const { return interfaces; }

    juce::WeakReference<CSequence> getRecordingSequence() const { return recordingSequence; }
    void setRecordingSequence (juce::WeakReference<CSequence> sequence) { recordingSequence = sequence; }

    // --- global controls
    void setMaster (float level, bool notify, CChangeListener* except);
    float getMaster() const { return master.load(); }
    void setSpeed (float bpm, bool notify, CChangeListener* except);
    float getSpeed() const { return speed.load(); }
    void toggleBlackout();
    bool isBlackout() const { return blackout.load(); }
    // Switches off every running cue list below high priority but the main executer's: the page executers'
    // with their Off button, and those on no executer as that button would.
    void allOff();
    void clearAll();

    // --- profiles
    void addProfile (CProfile* profile);
    void removeProfile (int id);
    juce::WeakReference<CProfile> getProfile (int id) const;
    juce::Array<juce::WeakReference<CProfile>> getProfiles() const;
    int getNextProfileID() const;

    // --- fixtures
    void addFixture (CFixture* fixture);
    void removeFixture (int id);
    juce::WeakReference<CFixture> getFixture (int id) const;
    // getFixture as a plain pointer, for a walk over many ids on the message thread (see COwnedMap::find:
    // position starts at 0).
    CFixture* findFixture (int id, int& position) const;
    juce::Array<juce::WeakReference<CFixture>> getFixtures (const juce::String& layer = {}) const;
    juce::Array<juce::WeakReference<CFixture>> getFixturesByIDs (const juce::Array<int>& ids) const;
    juce::StringArray getLayerNames() const;
    int getNextFixtureID() const;

    // --- presets
    void addPreset (CPreset* preset);
    void removePreset (int id);
    juce::WeakReference<CPreset> getPreset (int id) const;
    juce::WeakReference<CPreset> getPreset (int slot, int category) const;
    juce::Array<juce::WeakReference<CPreset>> getPresets() const;

    // --- cue lists
    void addCueList (CCueList* cueList);
    void removeCueList (int id);
    juce::WeakReference<CCueList> getCueList (int id) const;
    juce::Array<juce::WeakReference<CCueList>> getCueLists() const;
    int getNextCueListID() const;

    // --- groups
    void addGroup (CGroup* group);
    void removeGroup (int id);
    juce::WeakReference<CGroup> getGroup (int id) const;
    juce::Array<juce::WeakReference<CGroup>> getGroups() const;

    // --- effects
    void addEffect (CEffect* effect);
    void removeEffect (int id);
    juce::WeakReference<CEffect> getEffect (int id) const;
    juce::Array<juce::WeakReference<CEffect>> getEffects() const;

    // --- sequences
    void addSequence (CSequence* sequence);
    void removeSequence (int id);
    juce::WeakReference<CSequence> getSequence (int id) const;
    juce::Array<juce::WeakReference<CSequence>> getSequences() const;

    // --- layouts
    void addLayout (CLayout* layout);
    void removeLayout (int id);
    juce::Array<juce::WeakReference<CLayout>> getLayouts() const;
    int getNextLayoutID() const;

    // --- executers
    juce::WeakReference<CExecuter> getExecuter (int id) const;
    juce::WeakReference<CExecuter> getExecuter (int page, int index) const;
    juce::WeakReference<CExecuter> getMainExecuter() const;
    juce::Array<juce::WeakReference<CExecuter>> getExecuters() const;

    // --- by type word ("preset", "group", "cuelist", "effect", "sequence", "layout", "fixture")
    void removeObject (const juce::String& type, int id);
    void moveObject (const juce::String& type, int fromID, int toID, bool updateOtherReferences);

    // --- render loop and patch
    // One render tick at the given wall-clock time. The timer calls it with the current time; tests stop
    // the timer and call it themselves.
    void tick (juce::int64 nowMs);
    void hiResTimerCallback() override;
    void updatePatch();
    // The channels fixtures occupy in a universe (index 0..7): bit c - 1 stands for channel c.
    juce::BigInteger getPatchBits (int universeIndex) const;
    const juce::uint8* getUniverseOutput (int universeIndex) const;
    // Message thread: the newest whole frame that a tick sent for the universe (index 0..7), held until
    // a newer one arrives; null for another index. Unlike getUniverseOutput it is never read while the
    // render thread is copying the next frame in.
    const juce::uint8* getMonitorFrame (int universeIndex);
    const juce::uint8* getDMXImage() const { return static_cast<const juce::uint8*> (dmxBuffer.getData()); }
    // Raised by the project loader for the length of a load: the tick neither renders nor sends meanwhile.
    void setLoading (bool isLoading)
    {
        loading.store (isLoading);
        if (isLoading)
        {
            // A tick already rendering finishes before the load goes on; one that read the flag just
            // before it rose looks at it again under the lock (see render).
            const juce::ScopedLock sl (renderLock);
        }
    }
    // For checking the render: every tick renders, and every value is evaluated from its whole stack
    // through a footprint of its fixture's own, without the shortcuts for settled values.
    void setFullRender (bool shouldRenderInFull) { fullRender.store (shouldRenderInFull); }
    // Whether the "dmxOutput" notifier's timer runs; it sleeps while nothing renders.
    bool isOutputNotifierRunning() const { return dmxOutputNotifier.isRunning(); }
    // Render thread: a cue list holds a report (progress, a finished cue) for the message thread. The
    // notifier hands it over at its next tick: reports only arise from a render, and it runs while any do.
    void cueListReported() { cueListReports.store (true); }
    // "dmxOutput" goes to these listeners only: the views that show the output, while they are in sight.
    void addOutputListener (CChangeListener* listener) { outputListeners.addListener (listener); }
    void removeOutputListener (CChangeListener* listener) { outputListeners.removeListener (listener); }

    static constexpr int keepAliveMs = 1000;

    // Structural edits of the show on the message thread and the render walk exclude each other
    // through this lock; it is held only briefly on both sides.
    juce::CriticalSection& getRenderLock() { return renderLock; }
    // Change batches: the value edits of one operation (a Go, a release, a programmer action, a recall)
    // are held back from the render until the batch closes, so that all of them begin on one render tick
    // without the render lock being held for the whole operation. Batches nest; edits join the outermost.
    // Opened and closed by the thread that edits the show (CChangeBatch does both).
    void openChangeBatch();
    void closeChangeBatch();
    // The number edits made now are held under; 0 while no batch is open.
    juce::uint64 getOpenChangeBatch() const { return openBatch.load(); }
    // The newest batch the render under way may show; render thread, under the render lock.
    juce::uint64 getRenderedChangeBatch() const { return renderedBatch; }

    // Before anything the render plan reaches is changed or deleted; the caller holds the render lock.
    // The tick walks the fixtures until updatePatch builds the plan again.
    void invalidateRenderPlan() { renderPlan.invalidate(); }

private:
    CEngine();

    template <class T>
    static juce::Array<juce::WeakReference<T>> listOf (const COwnedMap<T>& map);
    template <class T>
    static int nextFreeID (const COwnedMap<T>& map);
    template <class T>
    void addObject (COwnedMap<T>& map, T* object, const char* message);
    template <class T>
    bool removeObjectFrom (COwnedMap<T>& map, int id, const char* message);

    // The render proper: clears the dirty flag, writes every fixture into the image under the render lock
    // and raises the pending notification.
    void render (juce::uint8* image, juce::int64 nowMs, bool inFull);
    // The render fixture by fixture, for a full render and while the render plan is out of date.
    bool renderFixtures (juce::uint8* image, juce::int64 nowMs, bool inFull);
    // Compares every cue list's id, dimmer and HTP mode with the last render's and counts a new state when
    // any moved, or when any change was edited: intensity stacks bound to cue lists stay settled, and
    // changes remember their list, only within one state. Render thread.
    void followCueLists();
    // After a list is deleted: the next render counts a new state even if a new list took the old one's
    // place, address and id, so that no list pointer remembered by a change outlives its list. Under the
    // render lock.
    void forgetCueListStates() { cueListStates.clear(); }

    struct CueListState
    {
        const CCueList* list;
        int id;
        float dimmer;
        bool htp;
        bool operator== (const CueListState& o) const { return list == o.list && id == o.id && dimmer == o.dimmer && htp == o.htp; }
    };
    // Render thread, under the render lock; its room is reserved by addCueList, so following never allocates.
    std::vector<CueListState> cueListStates;
    CRenderPlan renderPlan;
    void rebuildRenderPlan();
    juce::uint64 cueListState = 1;
    juce::uint64 editsAtCueListState = 0;

    CProgrammer programmer;

    std::atomic<int> batchDepth { 0 };
    std::atomic<juce::uint64> openBatch { 0 };
    std::atomic<juce::uint64> closedBatch { 0 };
    // closedBatch as the render under way saw it when it began; render thread, under the render lock.
    juce::uint64 renderedBatch = 0;

    std::atomic<bool> loading { false };
    std::atomic<bool> dmxDirty { true };
    std::atomic<bool> fullRender { false };
    // Raised by the tick around its render; the notifier sleeps only when it sees neither this, nor a
    // dirty image, nor a notification pending.
    std::atomic<bool> renderInProgress { false };
    // Set on the thread inside tick: markDirty from the render itself must not touch the notifier's timer.
    static thread_local bool renderingOnThisThread;
    std::atomic<bool> changed { false };
    std::atomic<float> master { 1.0f };
    std::atomic<bool> blackout { false };
    std::atomic<float> speed { 60.0f };

    juce::String projectID, projectUniqueID, projectName;
    juce::StringArray loadProblems;

    juce::MemoryBlock dmxBuffer;
    juce::OwnedArray<juce::MemoryBlock> universeOutputs;
    // Each changed output frame goes to the monitors through a slot of its own; the message thread keeps
    // the last frame it took from each.
    CNewestFrameSlot monitorSlots[numUniverses];
    juce::uint8 monitorFrames[numUniverses][numChannelsPerUniverse] {};
    juce::HashMap<int, juce::BigInteger, juce::DefaultHashFunctions, juce::CriticalSection> patchBits { 101 };
    // What the tick needs of the patch, as flags it reads without a lock or a copy of the bit sets.
    std::atomic<bool> universePatched[numUniverses] {};
    // A universe that lost its last patched channel goes out dark once more on every output.
    std::atomic<bool> universeGoesDark[numUniverses] {};

    // The tick only raises this; the notifier posts "dmxOutput" on the message thread, since posting
    // allocates and wakes the message loop, which the render thread must not do.
    std::atomic<bool> dmxOutputPending { false };
    // Raised by cue lists on the render thread; the notifier delivers their reports.
    std::atomic<bool> cueListReports { false };
    // Message thread: hands every list's render reports over when any list raised one.
    void deliverCueListReports();
    // Built before the notifier and gone after it.
    CChangeBroadcaster outputListeners;
    // A 25 ms message-thread timer that stops itself once nothing renders any more; it also delivers the
    // cue lists' render reports, so that no list keeps a timer of its own. The render thread
    // never starts it: renders start from a markDirty off the render thread (an edit, a fader, a script),
    // and that markDirty wakes it. A running fade keeps the image dirty between ticks, so the timer
    // stays awake for as long as the fade runs.
    class DMXOutputNotifier : private juce::Timer
    {
    public:
        explicit DMXOutputNotifier (CEngine& engineToNotify);
        ~DMXOutputNotifier() override { stopTimer(); }

        bool isRunning() const { return running.load(); }
        // Off the render thread only; cheap when the timer runs already.
        void wake();

    private:
        void timerCallback() override;
        CEngine& engine;
        std::atomic<bool> running { false };
        // Orders a wake against the timer's decision to stop; never taken on the render thread.
        juce::CriticalSection stateLock;
    };
    DMXOutputNotifier dmxOutputNotifier { *this };

    COwnedMap<CFixture> fixtures;
    COwnedMap<CProfile> profiles;
    COwnedMap<CPreset> presets;
    COwnedMap<CExecuter> executers;
    COwnedMap<CCueList> cuelists;
    COwnedMap<CGroup> groups;
    COwnedMap<CEffect> effects;
    COwnedMap<CSequence> sequences;
    COwnedMap<CLayout> layouts;

    juce::WeakReference<CSequence> recordingSequence;

    juce::OwnedArray<CDMXInterface> interfaces;
    CSACNInterface* sacnInterface = nullptr;
    CArtNetInterface* artNetInterface = nullptr;
    CSerialDMXInterface* serialInterface = nullptr;

    juce::CriticalSection renderLock;

    static CEngine* instance;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CEngine)
};
