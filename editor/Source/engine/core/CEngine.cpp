#include "CEngine.h"

#include "CChangeBatch.h"
#include "CArtNetInterface.h"
#include "CDMXInterface.h"
#include "CProjectModel.h"
#include "CProjectUniqueID.h"
#include "CSACNInterface.h"
#include "CSerialDMXInterface.h"

CEngine* CEngine::instance = nullptr;
thread_local bool CEngine::renderingOnThisThread = false;

CEngine* CEngine::getInstance()
{
    if (instance == nullptr)
        new CEngine(); // the constructor registers itself
    return instance;
}

void CEngine::deleteInstance()
{
    delete instance;
}

CEngine::CEngine()
{
    // Parts built below (the outputs) may reach the engine through getInstance while it is being built.
    instance = this;

    sacnInterface = new CSACNInterface();
    artNetInterface = new CArtNetInterface();
    interfaces.add (artNetInterface);
    interfaces.add (sacnInterface);
    serialInterface = new CSerialDMXInterface();
    interfaces.add (serialInterface);

    dmxBuffer.setSize ((size_t) dmxImageSize, true);
    for (int i = 0; i < numUniverses; ++i)
        universeOutputs.add (new juce::MemoryBlock ((size_t) numChannelsPerUniverse, true));

    executers.add (new CExecuter (0, 1));
    for (int page = 1; page <= numExecuterPages; ++page)
        for (int index = 1; index <= numExecutersPerPage; ++index)
            executers.add (new CExecuter (page, index));

    startTimer (renderPeriodMs);
}

CEngine::~CEngine()
{
    stopTimer();

    fixtures.clear();
    profiles.clear();
    sequences.clear();
    presets.clear();
    executers.clear();
    cuelists.clear();
    interfaces.clear();
    universeOutputs.clear();

    if (instance == this)
        instance = nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Project state and global controls

void CEngine::setProjectID (const juce::String& newID)
{
    if (newID == projectID)
        return;
    projectID = newID;
    setChanged (true);
}

juce::String CEngine::getProjectUniqueID()
{
    if (projectUniqueID.isEmpty())
        projectUniqueID = CProjectUniqueID::makeRandom();
    return projectUniqueID;
}

void CEngine::setMaster (float level, bool notify, CChangeListener* except)
{
    master.store (juce::jlimit (0.0f, 1.0f, level));
    if (! notify)
        return;
    markDirty();
    setChanged (true);
    sendChangeMessage ("master", except);
}

void CEngine::setSpeed (float bpm, bool notify, CChangeListener* except)
{
    speed.store (juce::jlimit (0.0f, 300.0f, bpm));
    if (! notify)
        return;
    markDirty();
    setChanged (true);
    sendChangeMessage ("speed", except);
}

void CEngine::toggleBlackout()
{
    blackout.store (! blackout.load());
    markDirty();
    setChanged (true);
    sendChangeMessage ("BO");
}

void CEngine::allOff()
{
    const CChangeBatch batch (*this);
    auto main = getMainExecuter();
    juce::Array<int> held { main != nullptr ? main->getCueListID() : 0 };
    for (int page = 1; page <= numExecuterPages; ++page)
    {
        for (int index = 1; index <= numExecutersPerPage; ++index)
        {
            auto executer = getExecuter (page, index);
            if (executer == nullptr || executer->getCueListID() <= 0)
                continue;

            held.add (executer->getCueListID());
            auto list = getCueList (executer->getCueListID());
            if (list != nullptr && list->getPriority() < CCueList::priorityHigh)
                executer->pressButton (CExecuter::buttonOff, false);
        }
    }

    // A list that runs on no executer (the main executer handed it over for another, or a script or a
    // panel started it) has no Off button left: it goes off as that button would switch it, so that
    // nothing plays out of the operator's reach.
    for (auto& list : getCueLists())
        if (list != nullptr && list->isRunning() && ! held.contains (list->getID())
            && list->getPriority() < CCueList::priorityHigh)
            list->off (false, true);
}

void CEngine::clearAll()
{
    {
        const juce::ScopedLock sl (renderLock);
        layouts.clear();
        sequences.clear();
        recordingSequence = nullptr;
        effects.clear();
        presets.clear();
        cuelists.clear();
        forgetCueListStates();
        groups.clear();
        renderPlan.invalidate();
        fixtures.clear();
        profiles.clear();
    }

    for (auto* executer : executers)
    {
        executer->setButtonOnly (false);
        executer->setControlMode (0);
    }

    updatePatch();

    for (auto* word : { "layout", "sequence", "effect", "cuelist", "group", "preset", "fixture", "profile" })
        sendChangeMessage (word);
}

// ---------------------------------------------------------------------------------------------------------
// Typed object operations

template <class T>
juce::Array<juce::WeakReference<T>> CEngine::listOf (const COwnedMap<T>& map)
{
    juce::Array<juce::WeakReference<T>> result;
    for (auto* object : map)
        result.add (object);
    return result;
}

template <class T>
int CEngine::nextFreeID (const COwnedMap<T>& map)
{
    auto* last = map.getLast();
    return last != nullptr ? last->getID() + 1 : 1;
}

template <class T>
void CEngine::addObject (COwnedMap<T>& map, T* object, const char* message)
{
    if (object == nullptr)
        return;
    {
        const juce::ScopedLock sl (renderLock);
        map.add (object);
    }
    setChanged (true);
    sendChangeMessage (message);
}

template <class T>
bool CEngine::removeObjectFrom (COwnedMap<T>& map, int id, const char* message)
{
    {
        const juce::ScopedLock sl (renderLock);
        if (! map.remove (id))
            return false;
    }
    setChanged (true);
    sendChangeMessage (message);
    return true;
}

void CEngine::addProfile (CProfile* profile) { addObject (profiles, profile, "profile"); }
void CEngine::removeProfile (int id) { removeObjectFrom (profiles, id, "profile"); }
juce::WeakReference<CProfile> CEngine::getProfile (int id) const { return id > 0 ? profiles.get (id) : nullptr; }
juce::Array<juce::WeakReference<CProfile>> CEngine::getProfiles() const { return listOf (profiles); }
int CEngine::getNextProfileID() const { return nextFreeID (profiles); }

void CEngine::addFixture (CFixture* fixture)
{
    if (fixture == nullptr)
        return;
    {
        const juce::ScopedLock sl (renderLock);
        fixtures.add (fixture);
        renderPlan.invalidate();
    }
    setChanged (true);
    // A load builds the patch once, after its last fixture: once per fixture would make it quadratic.
    if (! loading.load())
        updatePatch();
    markDirty();
    sendChangeMessage ("fixture");
}

void CEngine::removeFixture (int id)
{
    // Only a fixture that goes voids the plan; updatePatch builds it again.
    if (getFixture (id) == nullptr)
        return;
    {
        const juce::ScopedLock sl (renderLock);
        renderPlan.invalidate();
    }
    if (removeObjectFrom (fixtures, id, "fixture"))
    {
        updatePatch();
        // The removed fixture's channels must go dark rather than hold their last level.
        markDirty();
    }
}

juce::WeakReference<CFixture> CEngine::getFixture (int id) const { return id > 0 ? fixtures.get (id) : nullptr; }
CFixture* CEngine::findFixture (int id, int& position) const { return id > 0 ? fixtures.find (id, position) : nullptr; }

juce::Array<juce::WeakReference<CFixture>> CEngine::getFixtures (const juce::String& layer) const
{
    juce::Array<juce::WeakReference<CFixture>> result;
    for (auto* fixture : fixtures)
        if (layer.isEmpty() || fixture->getLayer() == layer)
            result.add (fixture);
    return result;
}

juce::Array<juce::WeakReference<CFixture>> CEngine::getFixturesByIDs (const juce::Array<int>& ids) const
{
    juce::Array<juce::WeakReference<CFixture>> result;
    for (auto id : ids)
        result.add (getFixture (id));
    return result;
}

juce::StringArray CEngine::getLayerNames() const
{
    juce::StringArray names ("all");
    for (auto* fixture : fixtures)
        if (fixture->getLayer().isNotEmpty())
            names.addIfNotAlreadyThere (fixture->getLayer());
    return names;
}

int CEngine::getNextFixtureID() const { return nextFreeID (fixtures); }

void CEngine::addPreset (CPreset* preset) { addObject (presets, preset, "preset"); }
void CEngine::removePreset (int id) { removeObjectFrom (presets, id, "preset"); }
juce::WeakReference<CPreset> CEngine::getPreset (int id) const { return id > 0 ? presets.get (id) : nullptr; }
juce::WeakReference<CPreset> CEngine::getPreset (int slot, int category) const { return getPreset ((category << 16) + slot); }
juce::Array<juce::WeakReference<CPreset>> CEngine::getPresets() const { return listOf (presets); }

void CEngine::addCueList (CCueList* cueList)
{
    {
        const juce::ScopedLock sl (renderLock);
        cueListStates.reserve ((size_t) cuelists.size() + 1);
    }
    addObject (cuelists, cueList, "cuelist");
}

void CEngine::removeCueList (int id)
{
    // Its values would otherwise stay on the lights, out of reach of any list.
    if (auto* list = getCueList (id).get())
        list->off (true, false);

    {
        const juce::ScopedLock sl (renderLock);
        if (! cuelists.remove (id))
            return;
        forgetCueListStates();
    }

    for (auto* executer : executers)
    {
        if (executer->getCueListID() == id)
        {
            executer->setCueList (0);
            executer->setControlMode (0);
        }
    }

    setChanged (true);
    sendChangeMessage ("cuelist");
}

juce::WeakReference<CCueList> CEngine::getCueList (int id) const { return id > 0 ? cuelists.get (id) : nullptr; }
juce::Array<juce::WeakReference<CCueList>> CEngine::getCueLists() const { return listOf (cuelists); }
int CEngine::getNextCueListID() const { return nextFreeID (cuelists); }

void CEngine::addGroup (CGroup* group) { addObject (groups, group, "group"); }
void CEngine::removeGroup (int id) { removeObjectFrom (groups, id, "group"); }
juce::WeakReference<CGroup> CEngine::getGroup (int id) const { return id > 0 ? groups.get (id) : nullptr; }
juce::Array<juce::WeakReference<CGroup>> CEngine::getGroups() const { return listOf (groups); }

void CEngine::addEffect (CEffect* effect) { addObject (effects, effect, "effect"); }
void CEngine::removeEffect (int id) { removeObjectFrom (effects, id, "effect"); }
juce::WeakReference<CEffect> CEngine::getEffect (int id) const { return id > 0 ? effects.get (id) : nullptr; }
juce::Array<juce::WeakReference<CEffect>> CEngine::getEffects() const { return listOf (effects); }

void CEngine::addSequence (CSequence* sequence) { addObject (sequences, sequence, "sequence"); }
void CEngine::removeSequence (int id) { removeObjectFrom (sequences, id, "sequence"); }
juce::WeakReference<CSequence> CEngine::getSequence (int id) const { return id > 0 ? sequences.get (id) : nullptr; }
juce::Array<juce::WeakReference<CSequence>> CEngine::getSequences() const { return listOf (sequences); }

void CEngine::addLayout (CLayout* layout) { addObject (layouts, layout, "layout"); }
void CEngine::removeLayout (int id) { removeObjectFrom (layouts, id, "layout"); }
juce::Array<juce::WeakReference<CLayout>> CEngine::getLayouts() const { return listOf (layouts); }
int CEngine::getNextLayoutID() const { return nextFreeID (layouts); }

juce::WeakReference<CExecuter> CEngine::getExecuter (int id) const { return id > 0 ? executers.get (id) : nullptr; }
juce::Array<juce::WeakReference<CExecuter>> CEngine::getExecuters() const { return listOf (executers); }
juce::WeakReference<CExecuter> CEngine::getExecuter (int page, int index) const { return getExecuter ((page << 16) + index); }
juce::WeakReference<CExecuter> CEngine::getMainExecuter() const { return getExecuter (1); }

void CEngine::toJSON (juce::DynamicObject* project, bool fixturesOnly)
{
    CProjectModel::write (*this, project, fixturesOnly);
}

bool CEngine::fromJSON (const juce::var& project)
{
    loadProblems = CProjectModel::read (*this, project);
    return true;
}

void CEngine::removeObject (const juce::String& type, int id)
{
    if (type == "preset")        removePreset (id);
    else if (type == "group")    removeGroup (id);
    else if (type == "cuelist")  removeCueList (id);
    else if (type == "effect")   removeEffect (id);
    else if (type == "sequence") removeSequence (id);
    else if (type == "layout")   removeLayout (id);
}

void CEngine::moveObject (const juce::String& type, int fromID, int toID, bool)
{
    bool moved = false;
    {
        const juce::ScopedLock sl (renderLock);
        if (type == "preset")        moved = presets.moveTo (fromID, toID);
        else if (type == "group")    moved = groups.moveTo (fromID, toID);
        else if (type == "cuelist")  moved = cuelists.moveTo (fromID, toID);
        else if (type == "fixture")
        {
            // The plan walks fixtures in id order, which a renumbering changes.
            renderPlan.invalidate();
            moved = fixtures.moveTo (fromID, toID);
        }
        else if (type == "effect")   moved = effects.moveTo (fromID, toID);
        else if (type == "sequence") moved = sequences.moveTo (fromID, toID);
        else if (type == "layout")   moved = layouts.moveTo (fromID, toID);
        else return;
    }

    if (type == "fixture")
        rebuildRenderPlan();

    // A renumbering is an edit like any other: without the flag it would be lost on quit unprompted.
    // A move that found nothing to move changed nothing to save.
    if (moved)
        setChanged (true);
    sendChangeMessage (type);
}

// ---------------------------------------------------------------------------------------------------------
// Render loop and patch

void CEngine::hiResTimerCallback()
{
    tick (juce::Time::currentTimeMillis());
}

void CEngine::openChangeBatch()
{
    if (batchDepth.fetch_add (1) == 0)
        openBatch.store (closedBatch.load() + 1);
}

void CEngine::closeChangeBatch()
{
    const int depth = batchDepth.fetch_sub (1);
    jassert (depth > 0);
    if (depth != 1)
        return;

    closedBatch.store (openBatch.exchange (0));
    // Values held back by the batch render at the next tick.
    markDirty();
}

void CEngine::markDirty()
{
    // Stored before the notifier's state is read, and the notifier clears its state before it reads
    // this: either the notifier sees the dirty image and stays awake, or this sees it asleep and wakes it.
    dmxDirty.store (true);
    if (! renderingOnThisThread && ! dmxOutputNotifier.isRunning())
        dmxOutputNotifier.wake();
}

CEngine::DMXOutputNotifier::DMXOutputNotifier (CEngine& engineToNotify) : engine (engineToNotify)
{
    wake();
}

void CEngine::DMXOutputNotifier::wake()
{
    const juce::ScopedLock sl (stateLock);
    if (! running.exchange (true))
        startTimer (renderPeriodMs);
}

void CEngine::deliverCueListReports()
{
    if (! cueListReports.exchange (false))
        return;
    // A finished cue's step may run a script that adds or deletes lists.
    for (auto& list : getCueLists())
        if (auto* l = list.get())
            l->deliverRenderReports();
}

void CEngine::DMXOutputNotifier::timerCallback()
{
    engine.deliverCueListReports();

    if (engine.dmxOutputPending.exchange (false))
    {
        engine.outputListeners.sendChangeMessage ("dmxOutput");
        return;
    }

    const juce::ScopedLock sl (stateLock);
    running.store (false);

    // Read in this order, against the tick's (raise renderInProgress, clear dirty, render, raise pending,
    // mark dirty again while something runs, lower renderInProgress): a render whose clearing of the
    // dirty flag is seen here is still in progress at the second read, or has raised pending by the third.
    if (engine.dmxDirty.load() || engine.renderInProgress.load() || engine.dmxOutputPending.load()
        || engine.cueListReports.load())
    {
        running.store (true);
        return;
    }

    stopTimer();
}

void CEngine::render (juce::uint8* image, juce::int64 nowMs, bool inFull)
{
    // Cleared before rendering, so that a markDirty during the render renders again.
    if (! dmxDirty.exchange (false) && ! inFull)
        return;

    bool running = false;
    {
        const juce::ScopedLock sl (renderLock);
        if (loading.load())
        {
            // A load began after the tick looked: render once it is over.
            dmxDirty.store (true);
            return;
        }

        dmxBuffer.fillWith (0);
        followCueLists();
        // Read once: a batch that closes during the walk shows whole at the next tick.
        renderedBatch = closedBatch.load();

        if (renderPlan.isValid() && ! inFull)
            running = renderPlan.render (image, nowMs, cueListState);
        else
            running = renderFixtures (image, nowMs, inFull);
    }
    dmxOutputPending.store (true);

    // Fades, delays and effects still running render again at the next tick.
    if (running)
        dmxDirty.store (true);
}

bool CEngine::renderFixtures (juce::uint8* image, juce::int64 nowMs, bool inFull)
{
    // Rendering is bound by memory latency along fixture, values and changes: each fixture's chain is
    // asked for in steps, one step per fixture rendered before it.
    constexpr int lookAhead = 5;
    auto* const* list = fixtures.begin();
    const int count = (int) (fixtures.end() - list);
    bool running = false;
    for (int i = 0; i < count; ++i)
    {
        if (i + lookAhead < count)
            __builtin_prefetch (list[i + lookAhead]);
        for (int stage = 0; stage <= 3; ++stage)
            if (i + lookAhead - 1 - stage < count)
                list[i + lookAhead - 1 - stage]->prefetchForRender (stage);

        auto* fixture = list[i];
        running = (inFull ? fixture->renderInFull (image, nowMs) : fixture->render (image, nowMs, cueListState))
               || running;
    }
    return running;
}

void CEngine::rebuildRenderPlan()
{
    const juce::ScopedLock sl (renderLock);
    renderPlan.rebuild (fixtures.begin(), (int) (fixtures.end() - fixtures.begin()));
}

void CEngine::followCueLists()
{
    bool moved = false;
    size_t k = 0;
    for (auto* list : cuelists)
    {
        const CueListState state { list, list->getID(), list->getDimmer(), list->isHTP() };
        if (k < cueListStates.size())
        {
            if (! (cueListStates[k] == state))
            {
                cueListStates[k] = state;
                moved = true;
            }
        }
        else if (k < cueListStates.capacity())
        {
            cueListStates.push_back (state); // within the reserved room
            moved = true;
        }
        else
        {
            // A list added past addCueList: without room to follow it, no list-bound stack stays settled.
            moved = true;
        }
        ++k;
    }

    if (k < cueListStates.size())
    {
        cueListStates.resize (k);
        moved = true;
    }

    // Changes remember their cue list for as long as the state stands, and an edit of a change may name
    // another list: every edit counts as a new state too.
    const auto edits = CParameterValueChange::getEditCount();
    if (edits != editsAtCueListState)
    {
        editsAtCueListState = edits;
        moved = true;
    }

    if (moved)
        ++cueListState;
}

void CEngine::tick (juce::int64 nowMs)
{
    if (loading.load())
        return;

    const juce::ScopedValueSetter<bool> onRenderThread (renderingOnThisThread, true);

    // Taken before the render: updatePatch raises dmxDirty before it marks a universe dark, so a universe
    // sent dark here comes from an image rendered without its removed fixtures.
    bool goesDark[numUniverses];
    for (int u = 0; u < numUniverses; ++u)
        goesDark[u] = universeGoesDark[u].exchange (false);

    auto* image = static_cast<juce::uint8*> (dmxBuffer.getData());

    const bool inFull = fullRender.load();
    if (dmxDirty.load() || inFull)
    {
        // Raised before the dirty flag is cleared, so that the notifier never misses a render under way.
        renderInProgress.store (true);
        render (image, nowMs, inFull);
        renderInProgress.store (false);
    }

    constexpr int maxOutputs = 4;
    const int numOutputs = juce::jmin (interfaces.size(), maxOutputs);
    jassert (interfaces.size() <= maxOutputs);
    bool ready[maxOutputs] {};
    bool refresh[maxOutputs] {};

    for (int k = 0; k < numOutputs; ++k)
    {
        auto* output = interfaces.getUnchecked (k);
        ready[k] = output->isSending();
        if (! ready[k])
            continue;
        refresh[k] = output->takeRefreshRequest();
        output->setSendClock (nowMs);
    }

    for (int u = 0; u < numUniverses; ++u)
    {
        if (! universePatched[u].load() && ! goesDark[u])
            continue;

        const auto* universe = image + u * numChannelsPerUniverse;
        auto* block = static_cast<juce::uint8*> (universeOutputs.getUnchecked (u)->getData());
        const bool same = std::memcmp (block, universe, (size_t) numChannelsPerUniverse) == 0;
        if (! same)
        {
            std::memcpy (block, universe, (size_t) numChannelsPerUniverse);
            monitorSlots[u].put (block, numChannelsPerUniverse);
        }

        for (int k = 0; k < numOutputs; ++k)
        {
            if (! ready[k])
                continue;

            auto* output = interfaces.getUnchecked (k);
            const bool keepAliveDue = output->wantsKeepAlive() && nowMs - output->getLastSendTime (u) >= keepAliveMs;
            if (! same || keepAliveDue || refresh[k] || goesDark[u])
                output->send (block, u);
        }
    }
}

void CEngine::updatePatch()
{
    bool patched[numUniverses] {};

    {
        const juce::ScopedLock sl (patchBits.getLock());
        patchBits.clear();

        // Lower ids keep their channels; a later fixture that overlaps any of them is in conflict and
        // occupies nothing.
        for (auto* fixture : fixtures)
        {
            if (fixture == nullptr)
                continue;

            const auto profile = fixture->getProfile();
            if (profile == nullptr)
                continue;

            const int universeIndex = fixture->getUniverse() - 1;
            const int first = fixture->getAddress() - 1;
            if (! juce::isPositiveAndBelow (universeIndex, numUniverses)
                || ! juce::isPositiveAndBelow (first, numChannelsPerUniverse))
                continue; // not patched: it writes nothing either

            // Only channels that fit in the image can be written; a footprint read from a broken profile
            // must not grow the bit set without bound.
            const int count = juce::jlimit (0, dmxImageSize - universeIndex * numChannelsPerUniverse - first,
                                            profile->getFootprint());
            auto bits = patchBits[universeIndex];

            const int firstTaken = bits.findNextSetBit (first);
            if (firstTaken >= 0 && firstTaken < first + count)
            {
                fixture->setAddressConflict (true);
            }
            else
            {
                bits.setRange (first, count, true);
                fixture->setAddressConflict (false);
            }

            patchBits.set (universeIndex, bits);
            if (! bits.isZero())
                patched[universeIndex] = true;
        }
    }

    rebuildRenderPlan();

    // The image must follow the new patch; raised before a universe is marked dark (see tick).
    markDirty();

    for (int u = 0; u < numUniverses; ++u)
        if (universePatched[u].exchange (patched[u]) && ! patched[u])
            universeGoesDark[u].store (true);
}

juce::BigInteger CEngine::getPatchBits (int universeIndex) const
{
    const juce::ScopedLock sl (patchBits.getLock());
    return patchBits[universeIndex];
}

const juce::uint8* CEngine::getMonitorFrame (int universeIndex)
{
    if (! juce::isPositiveAndBelow (universeIndex, numUniverses))
        return nullptr;

    int size = 0;
    if (const auto* frame = monitorSlots[universeIndex].take (size); frame != nullptr && size == numChannelsPerUniverse)
        std::memcpy (monitorFrames[universeIndex], frame, (size_t) numChannelsPerUniverse);
    return monitorFrames[universeIndex];
}

const juce::uint8* CEngine::getUniverseOutput (int universeIndex) const
{
    if (! juce::isPositiveAndBelow (universeIndex, numUniverses))
        return nullptr;
    return static_cast<const juce::uint8*> (universeOutputs.getUnchecked (universeIndex)->getData());
}
