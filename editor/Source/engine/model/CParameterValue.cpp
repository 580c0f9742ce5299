#include "CParameterValue.h"

#include "CCueList.h"
#include "CEngine.h"
#include "CFixture.h"
#include "HTPLevels.h"
#include "SanitizerBuild.h"

#include <algorithm>
#include <limits>
#include <typeinfo>

CParameterValue::CParameterValue (const CParameter& parameter_, juce::WeakReference<CFixture> fixture_)
    : engine (CEngine::getInstance()),
      channel (parameter_.getChannel()),
      defaultValue (parameter_.getDefault()),
      fixture (fixture_),
      parameter (parameter_)
{
    const auto& type = parameter.getType();
    intensity.store (type == "dimmer.dimmer" || type == "dimmer.backgrounddimmer");
    isPan = type == "pos.pan";
    isTilt = type == "pos.tilt";
}

CParameterValue::~CParameterValue() = default;

float CParameterValue::getBaseValue() const
{
    return baseValueFor (highlight.load());
}

float CParameterValue::baseValueFor (bool highlighted) const
{
    if (highlighted)
        return parameter.getHighlight();
    const float override = defaultOverride.load();
    return override >= 0.0f ? override : defaultValue;
}

// ---------------------------------------------------------------------------------------------------------
// Render

bool CParameterValue::writeDMX (juce::uint8* footprint, int footprintSize, juce::int64 nowMs, juce::uint64 cueListState)
{
    return render (footprint, footprintSize, nowMs, false, cueListState);
}

bool CParameterValue::writeDMXInFull (juce::uint8* footprint, int footprintSize, juce::int64 nowMs)
{
    return render (footprint, footprintSize, nowMs, true, 0);
}

bool CParameterValue::render (juce::uint8* footprint, int footprintSize, juce::int64 nowMs, bool evaluateAll,
                              juce::uint64 cueListState)
{
    bool running = false;
    float result;

    // Read before the batch: an edit of the highlight joins its batch first (see setHighlight).
    // The whole render uses this one reading.
    const bool highlighted = highlight.load (std::memory_order_acquire);

    if (renderedOnce && heldBatch.load (std::memory_order_relaxed) > engine->getRenderedChangeBatch())
    {
        // Nothing of the stack starts before the rest of its batch can: the value stays as it was and
        // renders again at the next tick.
        result = value.load (std::memory_order_relaxed);
        running = true;
    }
    else
    {
        const auto edits = CParameterValueChange::getEditCount();
        if (stackSettled && settledAtEdit == edits && (! settledOnLists || settledAtListState == cueListState)
            && ! evaluateAll)
        {
            result = settledOnBase ? baseValueFor (highlighted) : settledResult;
        }
        else
        {
            result = evaluateStack (nowMs, baseValueFor (highlighted), evaluateAll, cueListState, edits, running);
            // Taken before the evaluation: an edit made meanwhile voids the result at the next render.
            settledAtEdit = edits;
        }

        if (highlighted)
            result = parameter.getHighlight();
        renderedOnce = true;
    }

    // Read by the views only; no ordering with anything else is needed.
    value.store (result, std::memory_order_relaxed);

    float out = result;
    if (isPan || isTilt)
    {
        if (auto* owner = fixture.get())
            if ((isPan && owner->panInvert.load()) || (isTilt && owner->tiltInvert.load()))
                out = 1.0f - result;
    }

    if (intensity.load (std::memory_order_relaxed))
        out = engine->isBlackout() ? 0.0f : out * engine->getMaster();

    channel.write (footprint, footprintSize, juce::jlimit (0.0f, 1.0f, out));
    return running;
}

float CParameterValue::evaluateStack (juce::int64 nowMs, float base, bool evaluateAll, juce::uint64 cueListState,
                                      juce::uint64 edits, bool& running)
{
    float result = base;
    float last = -1.0f;
    bool htpActive = false;
    bool anyMarked = false;
    // A dimmer or HTP mode of a cue list may move an intensity result while the stack rests.
    bool dependsOnLists = false;
    // A fade ends on a value computed along it, which may lie a rounding step off its end value: only a
    // pass that took every change at its end value is kept.
    bool evaluatedAny = false;
    HTPLevels htp (htpLevels);

    const bool isIntensityValue = intensity.load (std::memory_order_relaxed);
    const size_t count = changes.size();
    CParameterValueChange* previous = nullptr;

    size_t first = 0;
    if (liveFrom > 0 && liveFrom < count && ! evaluateAll && cueListState != 0 && settledAtEdit == edits
        && settledAtListState == cueListState && nowMs < liveUntilMs)
    {
        first = liveFrom;
        previous = changes[first - 1].get();
        dependsOnLists = liveBelowDependsOnLists;
        running = running || liveBelowRunning;
    }

    for (size_t i = first; i < count; ++i)
    {
        auto* c = changes[i].get();
        const bool isTop = i + 1 == count;
        const bool releasing = c->isReleasing();
        c->marked = false;

        // A release always fades towards the live value beneath it: the change below has already been
        // computed for this tick, so the release ends exactly on it rather than on last tick's value. At
        // the bottom that is the base value, also when the change it was fading to has gone since.
        // Stored past the setter, which would count as an edit and void every settled stack.
        if (releasing)
        {
            c->startValue.store (previous != nullptr ? previous->getCurrentValue() : base);
        }
        else if (c->startPending)
        {
            // A batch may have held the change back for a tick or more while the stack beneath it moved
            // on: it starts from where the stack is now, as every other change of its batch does.
            c->startPending = false;
            const float start = previous != nullptr ? previous->getCurrentValue() : base;
            c->startValue.store (start);
            c->currentValue.store (start);
        }

        float f;
        if (! evaluateAll && c->isSettled())
        {
            f = c->getSettledValue();
        }
        else
        {
            bool stillRunning = false;
            f = c->evaluate (nowMs, stillRunning);
            evaluatedAny = true;
            running = running || stillRunning;
        }

        if (f >= 0.0f)
        {
            htpActive = false;

            if (isIntensityValue)
            {
                // A list renumbered away may come back under its id, so any list the change names counts.
                dependsOnLists = dependsOnLists || c->namesCueList();

                if (auto* list = c->getCueListForRender (cueListState))
                {
                    f *= list->getDimmer();

                    if (list->isHTP())
                    {
                        htp.setLevel (list, f);
                        htpActive = true;
                    }
                }
            }

            if (isTop)
                last = f;
        }

        if (releasing)
        {
            if (c->isFinished())
                c->marked = true;
        }
        else if (! isTop && c->isProgrammer())
        {
            // An overtaken programmer change is dropped.
            c->marked = true;
        }

        anyMarked = anyMarked || c->marked;
        previous = c;
    }

    bool onBase = false;
    if (htpActive && ! htp.isEmpty())
    {
        result = htp.getHighest();
    }
    else if (last >= 0.0f)
    {
        result = last;
    }
    else
    {
        onBase = true;
    }

    if (anyMarked)
        removeMarkedChanges();

    // A removal may take away what shadowed the bottom; a pass over the whole stack looks again.
    if (anyMarked || evaluateAll)
        liveFrom = 0;
    else if (first == 0)
        findShadowedChanges (cueListState);

    // Settled only after a pass that found every change settled already and removed nothing.
    stackSettled = ! evaluateAll && ! evaluatedAny && ! anyMarked && (! dependsOnLists || cueListState != 0)
                && ! (first > 0 && liveBelowRunning);
    settledOnLists = dependsOnLists;
    settledAtListState = cueListState;
    settledOnBase = onBase;
    settledResult = result;
    return result;
}

bool CParameterValue::isShadowed (size_t i, juce::uint64 cueListState)
{
    // Only the top gives a value that is not an intensity.
    if (! intensity.load (std::memory_order_relaxed))
        return i + 1 < changes.size();

    // An intensity takes the latest level of every HTP list: a change is out of sight once a change
    // above it of its own HTP list (of any source when it is not in an HTP list) surely gives a level.
    auto* c = changes[i].get();
    const CCueList* list = c->getCueListForRender (cueListState);
    const bool inHTPList = list != nullptr && list->isHTP();

    for (size_t j = i + 1; j < changes.size(); ++j)
    {
        auto* above = changes[j].get();
        constexpr auto relaxed = std::memory_order_relaxed;
        const bool surelyGivesLevel = ! above->releasing.load (relaxed) && ! above->hasUnit.load (relaxed)
                                   && ! above->startPending && above->endValue.load (relaxed) >= 0.0f
                                   && above->startValue.load (relaxed) >= 0.0f;
        if (surelyGivesLevel && (! inHTPList || above->getCueListForRender (cueListState) == list))
            return true;
    }
    return false;
}

void CParameterValue::findShadowedChanges (juce::uint64 cueListState)
{
    liveFrom = 0;
    const size_t count = changes.size();
    // A deep stack is rare, and the search above each change grows with its depth.
    constexpr size_t maxStackToSearch = 16;
    if (count < 2 || count > maxStackToSearch || cueListState == 0)
        return;

    constexpr auto relaxed = std::memory_order_relaxed;
    size_t k = 0;
    for (; k + 1 < count; ++k)
    {
        auto* c = changes[k].get();
        const bool quietRelease = c->releasing.load (relaxed) && c->started.load (relaxed) && ! c->finished.load (relaxed)
                               && ! c->hasUnit.load (relaxed) && ! c->reportsProgress.load (relaxed);
        if (! (c->isSettled() || quietRelease) || ! isShadowed (k, cueListState))
            break;
    }

    // The first change rendered must not read the value of the one beneath it.
    while (k > 0 && (changes[k]->releasing.load (relaxed) || changes[k]->startPending))
        --k;
    if (k == 0)
        return;

    juce::int64 until = std::numeric_limits<juce::int64>::max();
    bool anyRunning = false;
    bool depends = false;
    for (size_t i = 0; i < k; ++i)
    {
        auto* c = changes[i].get();
        depends = depends || c->namesCueList();
        if (c->releasing.load (relaxed))
        {
            // The release ends once its delay and fade have passed (see getValue); the render looks at
            // it again a little before, so that it ends on the same tick as it would have.
            const double span = ((double) c->delayOutTime.load (relaxed) + (double) c->fadeOutTime.load (relaxed)) * 1000.0;
            until = juce::jmin (until, c->startTime.load (relaxed) + (juce::int64) span - 2);
            anyRunning = true;
        }
    }

    liveFrom = (juce::uint8) k;
    liveUntilMs = until;
    liveBelowDependsOnLists = depends;
    liveBelowRunning = anyRunning;
}

void CParameterValue::removeMarkedChanges()
{
    size_t kept = 0;
    for (size_t i = 0; i < changes.size(); ++i)
    {
        if (changes[i]->marked)
        {
            changes[i]->detachWeakReferences();
            retired.push_back (std::move (changes[i])); // capacity reserved by addChange
            engine->markDirty();
        }
        else
        {
            if (kept != i)
                changes[kept] = std::move (changes[i]);
            ++kept;
        }
    }
    changes.resize (kept);
}

// ---------------------------------------------------------------------------------------------------------
// Stack edits (message thread)

void CParameterValue::joinOpenBatch()
{
    const auto batch = engine->getOpenChangeBatch();
    if (batch != 0)
        heldBatch.store (batch, std::memory_order_relaxed);
}

void CParameterValue::reserveScratch()
{
    // Every stacked change may end up retired or in the HTP list during one render; the first few HTP
    // lists never reach the list.
    retired.reserve (retired.size() + changes.size());
    if (changes.size() > (size_t) HTPLevels::numKeptAside)
        htpLevels.reserve (changes.size() - (size_t) HTPLevels::numKeptAside);
}

void CParameterValue::addChange (CParameterValueChange* change, bool releaseSameSource)
{
    if (change == nullptr)
        return;

    // One lock for the release and the insertion: the render sees both or neither.
    ChangePtr owned (change);
    const juce::ScopedLock sl (engine->getRenderLock());
    addChangeUnderLock (std::move (owned), releaseSameSource);
}

void CParameterValue::addChangeUnderLock (ChangePtr change, bool releaseSameSource, float levelOnStage)
{
    if (change == nullptr)
        return;

    if (releaseSameSource)
        releaseUnderLock (change->getSourceWord(), change->getCueListID(), change->getCueID(), -1.0f, -1.0f);

    auto* stacked = change.get();
    stackUnderLock (std::move (change));
    if (levelOnStage < 0.0f)
        return;

    // The fade starts from the level on stage, fixed now: what lay beneath it when stacked is where a
    // relative effect rides. Stored past the setters, as the stacking's own.
    constexpr auto relaxed = std::memory_order_relaxed;
    stacked->effectBase.store (stacked->startValue.load (relaxed), relaxed);
    stacked->startValue.store (levelOnStage, relaxed);
    stacked->currentValue.store (levelOnStage, relaxed);
    stacked->startPending = false;
}

float CParameterValue::takeOffCueUnderLock (int cueListID, int cueID, CCueList& list, int priority)
{
    const auto ofCue = [cueListID, cueID] (const ChangePtr& c)
    {
        return c->isFromCue() && c->getCueListID() == cueListID && c->getCueID() == cueID;
    };
    if (std::none_of (changes.begin(), changes.end(), ofCue))
        return -1.0f;

    float level = -1.0f;
    if (intensity.load (std::memory_order_relaxed) && list.isHTP())
    {
        // Every HTP list shows its own level, whatever lies between.
        for (auto c = changes.rbegin(); c != changes.rend() && level < 0.0f; ++c)
            if ((*c)->isFromCue() && (*c)->getCueListID() == list.getID())
                level = (*c)->getCurrentValue();
    }
    else
    {
        // The change stacks above every change of its priority and below: it lands on the uppermost of them.
        const auto landsOn = std::find_if (changes.rbegin(), changes.rend(),
                                           [priority] (const ChangePtr& c) { return c->getPriority() <= priority; });
        level = landsOn != changes.rend() ? (*landsOn)->getCurrentValue() : getBaseValue();
    }

    releaseUnderLock (CSourceWord (CSourceWord::cue), cueListID, cueID, 0.0f, -1.0f);
    return level;
}

std::unique_ptr<CParameterValueChange> CParameterValue::makeChange (const CParameterValueChange& from)
{
    if (spare != nullptr)
        return ChangePtr (new (spare.release()) CParameterValueChange (from));
    return std::make_unique<CParameterValueChange> (from);
}

void CParameterValue::recycle (ChangePtr change)
{
    // AddressSanitizer must see every change freed to catch a late use of one. Only the memory of a
    // plain change fits the next.
    if (! SanitizerBuild::address && spare == nullptr && change != nullptr && typeid (*change) == typeid (CParameterValueChange))
    {
        auto* block = change.release();
        block->~CParameterValueChange();
        spare.reset (block);
    }
}

void CParameterValue::SpareBlock::operator() (void* block) const
{
    ::operator delete (block, sizeof (CParameterValueChange), std::align_val_t (alignof (CParameterValueChange)));
}

void CParameterValue::clearRetired()
{
    for (auto& change : retired)
        recycle (std::move (change));
    retired.clear();
}

void CParameterValue::stackUnderLock (ChangePtr owned)
{
    auto* change = owned.get();
    change->setFixture (fixture);
    clearRetired();

    joinOpenBatch();
    change->stamp();
    auto position = std::upper_bound (changes.begin(), changes.end(), change,
                                      [] (const CParameterValueChange* a, const ChangePtr& b)
                                      { return CParameterValueChange::compareElements (*a, *b) < 0; });
    position = changes.insert (position, std::move (owned));

    // The fade starts from what the stack showed just below. Stored past the setter: the stack edit
    // already voids what the render knew of this value, and the lock orders the stores for it.
    const float start = position != changes.begin() ? (*(position - 1))->getCurrentValue() : getBaseValue();
    change->startValue.store (start, std::memory_order_relaxed);
    change->currentValue.store (start, std::memory_order_relaxed);
    change->startPending = true;

    reserveScratch();
    stackSettled = false;
    forgetShadowedChanges();

    markDirtyUnlessBatched();
    engine->setChanged (true);
}

void CParameterValue::markDirtyUnlessBatched()
{
    // An open batch marks the image dirty once when it closes.
    if (engine->getOpenChangeBatch() == 0)
        engine->markDirty();
}

void CParameterValue::release (const CSourceWord& sourceType, int cueListID, int cueID,
                               float fadeOutTime, float delayOutTime)
{
    const juce::ScopedLock sl (engine->getRenderLock());
    releaseUnderLock (sourceType, cueListID, cueID, fadeOutTime, delayOutTime);
}

void CParameterValue::releaseUnderLock (const CSourceWord& sourceType, int cueListID, int cueID,
                                        float fadeOutTime, float delayOutTime)
{
    clearRetired();
    stackSettled = false;
    forgetShadowedChanges();
    joinOpenBatch();

    const auto matches = [&] (const CParameterValueChange& c)
    {
        return c.getSourceWord() == sourceType
            && (cueListID == 0 || cueListID == c.getCueListID())
            && (cueID == 0 || cueID == c.getCueID());
    };

    // With a fade the matching top change fades; every other match goes at once.
    const bool fades = std::abs (fadeOutTime) >= 0.001f;
    CParameterValueChange* toRelease = fades && ! changes.empty() && matches (*changes.back()) ? changes.back().get()
                                                                                               : nullptr;
    // Only a change that matches is written to, so that a release walks the stack reading.
    const auto deleted = [&] (const ChangePtr& c) { return c.get() != toRelease && matches (*c); };
    const auto firstDeleted = std::find_if (changes.begin(), changes.end(), deleted);
    const bool anyDeleted = firstDeleted != changes.end();
    if (anyDeleted)
    {
        // A change not rendered yet above a deleted one would take its start from the stack as it is at
        // its first render, without what it stood on: a loaded programmer value would drop from the level
        // on show to the base and fade back. It starts from what the stack shows beneath it now.
        bool deletedBelow = false;
        for (auto it = firstDeleted; it != changes.end(); ++it)
        {
            auto& c = **it;
            const bool goes = deleted (*it);
            if (c.startPending && deletedBelow && ! goes)
            {
                const float start = it != changes.begin() ? (*(it - 1))->getCurrentValue() : getBaseValue();
                c.startPending = false;
                c.setStartValue (start);
                c.currentValue.store (start);
            }
            deletedBelow = deletedBelow || goes;
        }

        size_t kept = (size_t) (firstDeleted - changes.begin());
        for (size_t i = kept; i < changes.size(); ++i)
        {
            if (deleted (changes[i]))
            {
                recycle (std::move (changes[i]));
            }
            else
            {
                if (kept != i)
                    changes[kept] = std::move (changes[i]);
                ++kept;
            }
        }
        changes.resize (kept);
    }

    if (toRelease != nullptr)
    {
        // Taken after the deletions, so that the fade ends on what actually remains beneath.
        const float beneath = changes.size() >= 2 ? changes[changes.size() - 2]->getCurrentValue() : getBaseValue();
        // The change's own last level, which its cue list's dimmer scales again on every tick; the value
        // field has been scaled already, so fading from it would drop a dimmed list's output at once.
        // Without a level of its own the change fades from what the stack showed.
        const float shown = toRelease->getCurrentValue();
        toRelease->setEndValue (shown >= 0.0f ? shown : value.load());
        toRelease->setStartValue (beneath);
        toRelease->setDelayOutTime (delayOutTime >= 0.0f ? delayOutTime : 0.0f);
        if (fadeOutTime >= 0.0f)
            toRelease->setFadeOutTime (fadeOutTime);
        toRelease->startRelease();
    }

    if (anyDeleted || toRelease != nullptr)
        markDirtyUnlessBatched();
}

void CParameterValue::clearChanges()
{
    const juce::ScopedLock sl (engine->getRenderLock());
    joinOpenBatch();
    changes.clear();
    retired.clear();
    stackSettled = false;
    forgetShadowedChanges();
}

// ---------------------------------------------------------------------------------------------------------
// Questions of the views

float CParameterValue::getTargetValue() const
{
    const juce::ScopedLock sl (engine->getRenderLock());
    if (auto* top = getTop())
        return top->getEndValue();
    return getBaseValue();
}

juce::WeakReference<CParameterValueChange> CParameterValue::getTopChange() const
{
    const juce::ScopedLock sl (engine->getRenderLock());
    return getTop();
}

juce::String CParameterValue::getSourceType() const
{
    const juce::ScopedLock sl (engine->getRenderLock());
    auto* top = getTop();
    return top != nullptr ? top->getSourceType() : juce::String();
}

juce::String CParameterValue::getSourceSubType() const
{
    const juce::ScopedLock sl (engine->getRenderLock());
    auto* top = getTop();
    return top != nullptr ? top->getSourceSubType() : juce::String();
}

bool CParameterValue::hasProgrammerChange() const
{
    const juce::ScopedLock sl (engine->getRenderLock());
    auto* top = getTop();
    return top != nullptr && top->isProgrammer();
}

juce::String CParameterValue::getDisplayText() const
{
    const juce::ScopedLock sl (engine->getRenderLock());

    if (auto* top = getTop())
    {
        if (top->getSubTypeWord().is (CSourceWord::preset))
            if (auto* preset = engine->getPreset (top->getSourceID()).get())
                return preset->getName();

        if (top->getSubTypeWord().is (CSourceWord::effect))
        {
            if (auto unit = top->getEffectUnit())
            {
                auto* effect = unit->getEffect().get();
                return effect != nullptr ? "~" + effect->getName() : juce::String ("~");
            }
        }
    }

    if (parameter.hasOptions())
    {
        const int index = parameter.getOptionIndex (getTargetValue());
        return index >= 0 ? parameter.getOption (index).name : juce::String();
    }

    return {};
}

void CParameterValue::setHighlight (bool on)
{
    if (highlight.load() == on)
        return;

    if (on)
    {
        // Highlight only where it shows something different from the resting value.
        const float h = parameter.getHighlight();
        if (h <= 0.0f || h == parameter.getDefault())
            return;
    }

    // Joined before the flag changes, and released with it: a render that sees the new flag sees the
    // batch too.
    joinOpenBatch();
    highlight.store (on, std::memory_order_release);
}
