/*
 * Plays an ordered set of cues. Every move (go, a jump, back, off, flash, toggle) restarts the
 * cues between the current one and its target, or releases them, then stores the new position in
 * the atomics currentCueIndex and currentCueID and notifies listeners with a change message. The
 * render thread reports progress through setCueProgress, which only stores atomics and flags.
 * deliverRenderReports, on the message thread, turns those into a change message and a call to
 * cueFinished, which applies the Move-In-Black, runs the cue's script and follows on. Edits to the
 * cue set happen under the render lock, keep the current cue by reference, and then rebuild every
 * cue's Move-In-Black data.
 */
#include "CCueList.h"

#include "CChangeBatch.h"
#include "CEngine.h"
#include "CFixture.h"
#include "CParameter.h"
#include "JSONNumbers.h"

#include <climits>
#include <cmath>

namespace
{
// A move of the list (Go, a jump, back, off) holds the render for its whole length, so that every level
// its changes start or release from is taken from the same rendered tick: a tick landing between two of
// its fixtures would move the values not reached yet on by one step. The render waits as long as the
// move takes, which the Go benchmarks measure.
class WholeMove
{
public:
    WholeMove() : lock (CEngine::getInstance()->getRenderLock()) {}

private:
    // Declared before the lock, so the batch opens before the render lock is taken and closes only
    // after it is released. Moves nest (go calls goToCue, which holds its own WholeMove), which
    // works because a juce::CriticalSection is re-entrant.
    const CChangeBatch batch;
    const juce::ScopedLock lock;
};

// Dimmer levels closer to zero than this count as zero for autoStart and autoOff.
constexpr float levelEpsilon = 0.001f;
// One whole cue number: 65536 is cue 1, and 3 * 65536 + 5 is cue 3.5.
constexpr int cueIDStep = 1 << 16;
// The categories whose changes a Move-In-Black copies into the cue before it.
const juce::Array<int> moveInBlackCategories { 2, 3, 4 };
constexpr float moveInBlackDelay = 1.0f;
} // namespace

CCueList::ScriptRunner& CCueList::scriptRunner()
{
    // Built on first use; while no runner has been set, cueFinished tests it and skips the script.
    static ScriptRunner runner;
    return runner;
}

void CCueList::setScriptRunner (ScriptRunner runner)
{
    scriptRunner() = std::move (runner);
}

CCueList::CCueList (int cueListID)
{
    id = cueListID;
    name = "Cuelist " + juce::String (cueListID);
}

CCueList::~CCueList() = default;

void CCueList::setName (juce::String newName)
{
    name = newName;
    sendChangeMessage();
}

// ---------------------------------------------------------------------------------------------------------
// Access

int CCueList::indexOfCue (const juce::WeakReference<CCue>& cue) const
{
    auto* c = cue.get();
    return c != nullptr ? cues.indexOf (c) : -1;
}

int CCueList::indexOfID (int cueID) const
{
    auto* cue = cues.get (cueID).get();
    return cue != nullptr ? cues.indexOf (cue) : -1;
}

void CCueList::setCurrentIndex (int index)
{
    // An index with no cue (out of range, or -1) stores -1 and id 0, the "off" state that toggle
    // and setDimmer test for.
    auto* cue = cues.getAt (index).get();
    currentCueIndex.store (cue != nullptr ? index : -1);
    currentCueID.store (cue != nullptr ? cue->getID() : 0);
}

juce::WeakReference<CCue> CCueList::getNextCue (bool& wrapped) const
{
    wrapped = false;
    // From off (-1) this gives index 0, the first cue; past the end it wraps only when looping.
    const int next = currentCueIndex.load() + 1;
    if (next < cues.size())
        return cues.getAt (next);
    if (loop)
    {
        wrapped = true;
        return cues.getFirst();
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Playback

void CCueList::go()
{
    const WholeMove move;
    bool wrapped = false;
    auto next = getNextCue (wrapped);
    if (next == nullptr)
    {
        off (false, false);
        return;
    }

    // A negative override plays each cue with its own times.
    goToCue (next->getID(), -1.0f);

    // The first cue runs afresh after a wrap.
    if (wrapped)
        if (auto* current = getCurrentCue().get())
            current->restart (-1.0f);
}

void CCueList::goToCue (int cueID, float fadeTime)
{
    const WholeMove move;
    const int target = indexOfID (cueID);
    if (target < 0)
        return;

    // A finish reported for what was current before this move is stale from here on.
    finishedCueID.store (0);

    const int current = currentCueIndex.load();
    // Cues track: going forward restarts every cue passed over (from index 1 to 4 this restarts 2,
    // 3 and 4, and from off to 2 it restarts 0, 1 and 2); going back releases every cue above the
    // target, whose own changes stay as they are.
    if (target > current)
    {
        for (int i = current + 1; i <= target; ++i)
            if (auto* cue = cues.getAt (i).get())
                cue->restart (fadeTime);
    }
    else if (target < current)
    {
        for (int i = current; i > target; --i)
            if (auto* cue = cues.getAt (i).get())
                cue->release (fadeTime, false);
    }

    setCurrentIndex (target);
    sendChangeMessage();
}

void CCueList::goToCueIndex (int index, float fadeTime)
{
    if (auto* cue = cues.getAt (index).get())
        goToCue (cue->getID(), fadeTime);
}

void CCueList::back()
{
    const WholeMove move;
    const int current = currentCueIndex.load();
    // At the first cue or off. A looping list jumps to the last cue, restarting every cue after
    // the current one; with a single cue the target equals the current index and nothing changes
    // on stage.
    if (current <= 0)
    {
        if (loop)
        {
            // An empty list has no last cue: nothing happens.
            goToCueIndex (cues.size() - 1, -1.0f);
        }
        else
        {
            off (false, true);
        }
        return;
    }

    finishedCueID.store (0);
    if (auto* cue = cues.getAt (current).get())
        cue->release (-1.0f, false);
    setCurrentIndex (current - 1);
    sendChangeMessage();
}

void CCueList::flash (bool down)
{
    const CChangeBatch batch;
    if (down && cues.size() > 0)
    {
        // When flash starts the list itself, the index is already 0 before setDimmer runs, so
        // autoStart cannot call go a second time.
        flashWasOn = isRunning();
        if (! flashWasOn)
            goToCue (cues.getFirst()->getID(), 0.0f);
        savedDimmer = dimmer.load();
        setDimmer (1.0f);
        return;
    }

    // Release: restores the level saved on press and turns the list off again only if the press
    // had started it.
    setDimmer (savedDimmer);
    if (! flashWasOn)
        off (true, false);
}

void CCueList::toggle()
{
    const CChangeBatch batch;
    if (currentCueIndex.load() < 0)
        go();
    else
        off (false, true);
}

void CCueList::off (bool immediate, bool intensityFirst)
{
    const WholeMove move;
    finishedCueID.store (0);
    const int current = currentCueIndex.load();
    // Every cue up to the current one is stacked on stage, so each of them is released.
    for (int i = 0; i <= current; ++i)
        if (auto* cue = cues.getAt (i).get())
            cue->release (immediate ? 0.0f : offTime, intensityFirst);

    setCurrentIndex (-1);
    sendChangeMessage();
}

void CCueList::setDimmer (float level)
{
    const CChangeBatch batch;
    const float previous = dimmer.load();
    // An unchanged level returns before any notification.
    if (level == previous)
        return;

    // autoStart fires only when the level rises from zero while the list is off; autoOff fires
    // when it drops to zero while running. Both run before the new level is stored.
    if (autoStart && level > previous && std::abs (previous) < levelEpsilon && currentCueIndex.load() == -1)
        go();
    else if (autoOff && level < levelEpsilon && isRunning())
        off (false, false);

    dimmer.store (level);
    auto* engine = CEngine::getInstance();
    engine->markDirty();
    engine->setChanged (true);
    sendChangeMessage();
}

// ---------------------------------------------------------------------------------------------------------
// Follow

void CCueList::setCueProgress (int cueID, float progress)
{
    auto cue = cues.get (cueID);
    auto* c = cue.get();
    if (c == nullptr)
        return;

    // On the render thread: only atomics are written here. A finish counts only for the current
    // cue, once its progress reaches 1.
    c->setProgress (progress);
    if (cueID == currentCueID.load() && progress >= 1.0f)
        finishedCueID.store (cueID);
    progressReported.store (true);
    // The engine's notifier delivers it; the render thread itself never posts (posting allocates and
    // wakes the message loop).
    CEngine::getInstance()->cueListReported();
}

void CCueList::deliverRenderReports()
{
    if (progressReported.exchange (false))
        sendChangeMessage();

    // Exchanged to 0, so each report is handled once; 0 means no finish, since cue ids are
    // positive.
    const int finished = finishedCueID.exchange (0);
    if (finished > 0)
        cueFinished (finished);
}

void CCueList::cueFinished (int cueID)
{
    auto* cue = getCurrentCue().get();
    // A finish for a cue that is no longer current is dropped.
    if (cue == nullptr || cue->getID() != cueID)
        return;

    juce::WeakReference<CCueList> self (this);

    if (! cue->getMoveInBlackData().isEmpty())
        cue->applyMoveInBlack (-1.0f);

    const auto script = cue->getScript();
    if (script.isNotEmpty())
        if (auto& runner = scriptRunner())
            runner (script);

    // The script may have moved or deleted the list.
    if (self == nullptr)
        return;

    bool wrapped = false;
    auto next = getNextCue (wrapped);
    // A Follow trigger on the next cue (after a wrap as well, when looping) runs go at once.
    if (next != nullptr && next->getTrigger() == CCue::triggerFollow)
        go();
}

// ---------------------------------------------------------------------------------------------------------
// Cue management

int CCueList::getNextCueID (int afterCueID) const
{
    // Returns 0 where no id is free. Traces: 0 gives 65536 (cue 1); 3.5 gives 3.6; 3 gives 4, or
    // 3.1 when cue 4 exists. Callers refuse 0 and any id already taken, so adding after 3.5 fails
    // while 3.6 exists.
    if (afterCueID <= 0)
        return cueIDStep;
    if ((afterCueID & 0xffff) != 0)
        return afterCueID < INT_MAX ? afterCueID + 1 : 0;
    // Past the last whole number there is no next one.
    if (afterCueID > INT_MAX - cueIDStep)
        return 0;
    if (cues.contains (afterCueID + cueIDStep))
        return afterCueID + 1;
    return afterCueID + cueIDStep;
}

bool CCueList::addNewCue()
{
    // Adds after the current cue, or after the last one when the list is off; an empty list starts
    // at cue 1.
    auto* reference = getCurrentCue().get();
    if (reference == nullptr)
        reference = cues.getLast();

    const int newID = getNextCueID (reference != nullptr ? reference->getID() : 0);
    if (newID <= 0 || cues.contains (newID))
        return false;

    storeCue (new CCue (newID, id));
    return true;
}

bool CCueList::insertCue (CCue* cue, int afterCueID)
{
    if (cue == nullptr)
        return false;

    // On false the cue is not stored and stays with the caller.
    const int newID = getNextCueID (afterCueID);
    if (newID <= 0 || cues.contains (newID))
        return false;

    cue->setID (newID);
    cue->setCueListID (id);
    storeCue (cue);
    return true;
}

void CCueList::storeCue (CCue* cue)
{
    // The current cue stays current although the new one may sort in before it.
    const auto current = getCurrentCue();
    {
        // Under the render lock, since setCueProgress looks cues up from the render thread.
        const juce::ScopedLock sl (CEngine::getInstance()->getRenderLock());
        cues.add (cue);
        setCurrentIndex (indexOfCue (current));
    }

    updateMoveInBlack();
    CEngine::getInstance()->setChanged (true);
    sendChangeMessage();
}

void CCueList::deleteCue (int cueID)
{
    const CChangeBatch batch;
    auto cue = cues.get (cueID);
    if (cue == nullptr)
        return;

    // Deleting the current cue first steps back, so the lights go to the cue before; any other cue
    // is released at once.
    if (indexOfCue (cue) == currentCueIndex.load())
    {
        back();
        // A looping back may leave the cue applied (it wraps to the last cue, or stays on the only
        // one): nothing of a deleted cue may stay on the lights.
        if (cue != nullptr && indexOfCue (cue) <= currentCueIndex.load())
            cue->release (-1.0f, false);
    }
    else
    {
        cue->release (0.0f, false);
    }

    const auto current = getCurrentCue();
    {
        const juce::ScopedLock sl (CEngine::getInstance()->getRenderLock());
        cues.remove (cueID);
        setCurrentIndex (indexOfCue (current));
    }

    updateMoveInBlack();
    CEngine::getInstance()->setChanged (true);
    sendChangeMessage();
}

bool CCueList::moveCue (int oldCueID, int newCueID)
{
    const CChangeBatch batch;
    auto cue = cues.get (oldCueID);
    if (cue == nullptr || newCueID <= 0)
        return false;

    // An applied cue leaves the stage and comes back at once from its new place, so its changes
    // carry the new id.
    const bool wasApplied = indexOfCue (cue) <= currentCueIndex.load();
    if (wasApplied)
        cue->release (0.0f, false);

    // The map re-sorts itself on renumbering: the current cue is kept current by reference, not by index.
    const auto current = getCurrentCue();
    bool moved = false;
    {
        const juce::ScopedLock sl (CEngine::getInstance()->getRenderLock());
        moved = cues.moveTo (oldCueID, newCueID);
        setCurrentIndex (indexOfCue (current));
    }

    if (wasApplied && cue != nullptr)
        cue->restart (0.0f);

    if (moved)
        CEngine::getInstance()->setChanged (true);
    return moved;
}

void CCueList::sortCues()
{
    const auto current = getCurrentCue();
    {
        const juce::ScopedLock sl (CEngine::getInstance()->getRenderLock());
        cues.sort();
        setCurrentIndex (indexOfCue (current));
    }
    updateMoveInBlack();
    sendChangeMessage();
}

void CCueList::updateMoveInBlack()
{
    for (auto* cue : cues)
    {
        cue->getMoveInBlackData().clear();
        cue->setMoveInBlackCueNumber ({});
    }

    auto* engine = CEngine::getInstance();

    // Each cue k flagged for Move-In-Black is checked against cue k-1 for every fixture it holds
    // that the engine knows. If none is still lit in k-1 and k-1 sets none of the same move
    // parameters, k-1 takes k's move-category changes as its Move-In-Black data, which cueFinished
    // applies when k-1 finishes. The first cue has no cue before it and never takes part.
    for (int k = 1; k < cues.size(); ++k)
    {
        auto* c = cues.getAt (k).get();
        auto* r = cues.getAt (k - 1).get();
        if (c == nullptr || r == nullptr || c->getMoveInBlack() == 0)
            continue;

        auto& cData = c->getData();
        auto& rData = r->getData();
        bool touches = false;

        for (int fixtureID : cData.getFixtureIDs())
        {
            if (engine->getFixture (fixtureID) == nullptr)
                continue;

            // Still lit in the cue before: a move would show.
            if (auto* dimmerChange = rData.getChangePointer (fixtureID, "dimmer.dimmer"))
                if (dimmerChange->getEndValue() > 0.0f)
                    touches = true;

            // The cue before sets the same move itself.
            if (const auto* changes = cData.getFixtureChanges (fixtureID))
            {
                for (const auto& stored : *changes)
                {
                    if (! moveInBlackCategories.contains (CParameter::getCategory (stored.type))
                        || stored.change->getSubTypeWord().is (CSourceWord::effect))
                        continue;
                    if (rData.getChangePointer (fixtureID, stored.type) != nullptr)
                        touches = true;
                }
            }

            if (touches)
                break;
        }

        // The first fixture that touches ends the search, so one lit fixture keeps the whole cue
        // out of Move-In-Black.
        if (! touches)
        {
            c->setMoveInBlackCueNumber (r->getNumberString());
            r->getMoveInBlackData().mergeFrom (cData, moveInBlackCategories, moveInBlackDelay, 0.0f);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// JSON

juce::var CCueList::toJSON()
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("name", name);
    object->setProperty ("autoStart", autoStart);
    object->setProperty ("autoOff", autoOff);
    object->setProperty ("offTime", (double) offTime);
    object->setProperty ("priority", getPriority());
    object->setProperty ("htp", isHTP());
    object->setProperty ("loop", loop);
    object->setProperty ("dimmer", (double) getDimmer());
    // fromJSON uses this to return to the saved position.
    object->setProperty ("currentCueIndex", currentCueIndex.load());

    auto* cueObjects = new juce::DynamicObject();
    for (auto* cue : cues)
        cueObjects->setProperty (juce::String (cue->getID()), cue->toJSON());
    object->setProperty ("cues", juce::var (cueObjects));

    return juce::var (object);
}

bool CCueList::fromJSON (const juce::var json)
{
    name = json["name"].toString();
    // Missing fields read as false or as the given defaults.
    autoStart = (bool) json["autoStart"];
    autoOff = (bool) json["autoOff"];
    offTime = JSONNumbers::readFloat (json["offTime"], 0.0f);
    setPriority (JSONNumbers::readInt (json["priority"], 0));
    setHTP ((bool) json["htp"]);
    loop = (bool) json["loop"];
    dimmer.store (JSONNumbers::readFloat (json["dimmer"], 0.0f));
    const int savedIndex = JSONNumbers::readInt (json["currentCueIndex"], -1);

    if (auto* cueObjects = json["cues"].getDynamicObject())
    {
        for (const auto& member : cueObjects->getProperties())
        {
            // A cue without a usable number or content is broken and left out; the others load.
            const auto cueID = JSONNumbers::readIntInRange (member.name.toString(), 1, INT_MAX);
            if (! cueID || member.value.getDynamicObject() == nullptr)
                continue;

            auto* cue = new CCue (*cueID, id, member.value);
            const juce::ScopedLock sl (CEngine::getInstance()->getRenderLock());
            cues.add (cue); // a duplicate id is refused and deleted
        }

        updateMoveInBlack();
        // Returns to the saved position without fades; an index with no cue does nothing.
        if (savedIndex >= 0)
            goToCueIndex (savedIndex, 0.0f);
    }

    return true;
}
