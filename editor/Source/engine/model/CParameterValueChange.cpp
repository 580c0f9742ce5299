#include "CParameterValueChange.h"

#include "CCueList.h"
#include "CEngine.h"
#include "CFixture.h"
#include "CStoredChange.h"
#include "Easing.h"
#include "JSONNumbers.h"

#include <cmath>

namespace
{
// Stamps only order changes among themselves: a counter keeps them strictly rising without asking the
// clock for every change of a large cue.
juce::int64 nextStamp()
{
    static std::atomic<juce::int64> lastStamp { 0 };
    return lastStamp.fetch_add (1) + 1;
}
} // namespace

CParameterValueChange::CParameterValueChange (float newEndValue) { endValue.store (newEndValue); }

CParameterValueChange::CParameterValueChange (const juce::var& json) { fromJSON (json); }

CParameterValueChange::~CParameterValueChange() = default;

void CParameterValueChange::setEffectUnit (CEffectUnit::Ptr unit)
{
    effectUnit = unit;
    hasUnit.store (unit != nullptr);
    unitLetGo.store (false);
    noteEdit();
}

// A fresh copy: no render reaches it before a value stacks it, which counts as a stack edit there.
CParameterValueChange::CParameterValueChange (const CParameterValueChange& other) { copyStoredFields (other); }

CParameterValueChange& CParameterValueChange::operator= (const CParameterValueChange& other)
{
    if (this == &other)
        return *this;

    copyStoredFields (other);
    noteEdit();
    return *this;
}

void CParameterValueChange::copyStoredFields (const CParameterValueChange& other)
{
    sourceID = other.sourceID;
    sourceID2 = other.sourceID2;
    // The other's flags come along with its words, without comparing them again.
    sourceType = other.sourceType;
    fromProgrammer = other.fromProgrammer;
    fromCue = other.fromCue;
    namesList = fromCue && cueListID > 0;
    sourceSubType = other.sourceSubType;
    effectUnit = other.getEffectUnit();
    // Each field on its own, as the render reads them; the edit count below orders them for the render
    // (copies are mostly fresh ones that no render reaches yet).
    constexpr auto relaxed = std::memory_order_relaxed;
    hasUnit.store (effectUnit != nullptr, relaxed);
    unitLetGo.store (false, relaxed);
    priority.store (other.priority.load (relaxed), relaxed);
    startValue.store (other.startValue.load (relaxed), relaxed);
    endValue.store (other.endValue.load (relaxed), relaxed);
    fadeInTime.store (other.fadeInTime.load (relaxed), relaxed);
    fadeOutTime.store (other.fadeOutTime.load (relaxed), relaxed);
    delayInTime.store (other.delayInTime.load (relaxed), relaxed);
    delayOutTime.store (other.delayOutTime.load (relaxed), relaxed);
    curve.store (other.curve.load (relaxed), relaxed);
}

// ---------------------------------------------------------------------------------------------------------
// Evaluation (render thread)

float CParameterValueChange::getValue (juce::int64 nowMs)
{
    // Only this thread writes the runtime flags and times below, so relaxed loads see its own latest
    // stores; the stored fields may change under it at any time, each on its own.
    const bool isRelease = releasing.load (std::memory_order_relaxed);
    const float from = isRelease ? endValue.load (std::memory_order_relaxed) : startValue.load (std::memory_order_relaxed);
    const float to = isRelease ? startValue.load (std::memory_order_relaxed) : endValue.load (std::memory_order_relaxed);

    if (finished.load (std::memory_order_relaxed))
        return jumpToEnd (to);

    const float fade = isRelease ? fadeOutTime.load (std::memory_order_relaxed) : fadeInTime.load (std::memory_order_relaxed);
    const float delay = isRelease ? delayOutTime.load (std::memory_order_relaxed) : delayInTime.load (std::memory_order_relaxed);
    auto* unit = unitLetGo.load (std::memory_order_relaxed) ? nullptr : effectUnit.get();

    if (delay <= 0.0f && fade <= 0.0f && unit == nullptr)
        return jumpToEnd (to);

    if (! started.load (std::memory_order_relaxed))
    {
        startTime.store (nowMs);
        started.store (true);
    }

    double t = secondsSince (startTime.load (std::memory_order_relaxed), nowMs) - delay;
    bool running = true;

    if (t >= fade)
    {
        if (isRelease && unit != nullptr)
        {
            unit->reset();
            unitLetGo.store (true);
            unit = nullptr;
        }

        if (unit == nullptr)
        {
            finished.store (true);
            started.store (false);
            reportProgress (1.0f);
            running = false;
            t = fade;
        }
    }

    // A running effect without fade or delay has nothing left to wait for. The value that evaluates
    // the change sees it unsettled and has the engine render again.
    if ((running || unit != nullptr) && reportsProgress.load (std::memory_order_relaxed))
    {
        const double span = (double) fade + delay;
        reportProgress (span > 0.0 ? (float) ((t + delay) / span) : 1.0f);
    }

    if (t < 0.0)
    {
        currentValue.store (from, std::memory_order_release);
        return from;
    }

    const float p = easedProgress (t, fade, curve.load (std::memory_order_relaxed));
    float v = from + (to - from) * p;

    if (unit != nullptr)
        v = applyEffect (*unit, nowMs, from, to, p, isRelease);

    // Read by the next change's start and by the views; no further ordering needed.
    currentValue.store (v, std::memory_order_release);
    return v;
}

float CParameterValueChange::applyEffect (CEffectUnit& unit, juce::int64 nowMs, float from, float to, float p, bool isRelease)
{
    if (! unit.isRunning() && ! unit.isFinished())
        unit.start (nowMs);

    if (! unit.isRunning())
        return from + (to - from) * p;

    auto* owner = fixture.get();
    const float e = unit.getValue (nowMs, owner != nullptr ? owner->getID() : 0);

    if (! isRelease)
    {
        const float base = effectBase.load (std::memory_order_relaxed);
        if (base < 0.0f)
            return unit.isRelative() ? juce::jlimit (0.0f, 1.0f, from + (e - 0.5f) * p) : e * p;

        // Faded in from the level on stage: the fade ends on what the effect gives in full.
        const float full = unit.isRelative() ? juce::jlimit (0.0f, 1.0f, base + e - 0.5f) : e;
        return from + (full - from) * p;
    }

    // A release fades the effect out towards the value beneath (to), so that it ends exactly where the
    // stack continues.
    const float weight = 1.0f - p;
    return unit.isRelative() ? juce::jlimit (0.0f, 1.0f, to + (e - 0.5f) * weight) : e * weight + to * p;
}

float CParameterValueChange::getSettledValue()
{
    const float to = endValue.load (std::memory_order_relaxed);
    if (currentValue.load (std::memory_order_relaxed) != to)
        currentValue.store (to);
    return to;
}

float CParameterValueChange::jumpToEnd (float to)
{
    // A finished change in a stack that still runs comes here on every tick: only a change is stored.
    if (! finished.load (std::memory_order_relaxed))
        finished.store (true);
    reportProgress (1.0f);
    if (currentValue.load (std::memory_order_relaxed) != to)
        currentValue.store (to);
    return to;
}

void CParameterValueChange::startRelease()
{
    releasing.store (true);
    finished.store (false);
    started.store (false);
    noteEdit();
}

// ---------------------------------------------------------------------------------------------------------
// Cue progress

void CParameterValueChange::setSourceType (const CSourceWord& type)
{
    sourceType = type;
    fromProgrammer = type.is (CSourceWord::programmer);
    fromCue = type.is (CSourceWord::cue);
    namesList = fromCue && cueListID > 0;
    noteEdit();
}

void CParameterValueChange::setCueIDs (int newCueListID, int newCueID)
{
    cueListID = newCueListID;
    cueID = newCueID;
    namesList = fromCue && cueListID > 0;
    cueList = newCueListID > 0 ? CEngine::getInstance()->getCueList (newCueListID) : nullptr;
    noteEdit();
}

void CParameterValueChange::setCueIDs (CCueList& list, int newCueID)
{
    takeCueIDs (list, newCueID);
    noteEdit();
}

void CParameterValueChange::takeCueIDs (CCueList& list, int newCueID)
{
    cueListID = list.getID();
    cueID = newCueID;
    namesList = fromCue && cueListID > 0;
    cueList = cueListID > 0 ? &list : nullptr;
}

void CParameterValueChange::prepareForCue (CCueList& list, int newCueID, int newPriority, float timeOverride)
{
    constexpr auto relaxed = std::memory_order_relaxed;
    if (! fromCue)
    {
        sourceType = CSourceWord::cue;
        fromProgrammer = false;
        fromCue = true;
    }
    priority.store (newPriority, relaxed);
    takeCueIDs (list, newCueID);

    if (timeOverride >= 0.0f)
    {
        fadeInTime.store (timeOverride, relaxed);
        fadeOutTime.store (timeOverride, relaxed);
        if (timeOverride == 0.0f)
        {
            delayInTime.store (0.0f, relaxed);
            delayOutTime.store (0.0f, relaxed);
        }
    }
    noteEdit();
}

juce::WeakReference<CCueList> CParameterValueChange::getCueList() const
{
    return getCueListPointer();
}

CCueList* CParameterValueChange::getCueListPointer() const
{
    if (! fromCue)
        return nullptr;

    // A list renumbered since is no longer the list of cueListID.
    auto* list = cueList.get();
    if (list == nullptr || list->getID() != cueListID)
        return nullptr;
    return list;
}

void CParameterValueChange::reportProgress (float progress)
{
    if (! reportsProgress.load())
        return;

    auto* list = getCueListPointer();
    if (list == nullptr)
        return;

    float x = juce::jlimit (0.0f, 1.0f, progress);
    if (! (std::abs (lastProgress.load() - x) > 0.001f))
        return;

    if (x < 0.001f)
        x = 0.0f;
    else if (1.0f - x <= 0.001f)
        x = 1.0f;

    lastProgress.store (x);
    list->setCueProgress (cueID, releasing.load() ? 1.0f - x : x);
}

// ---------------------------------------------------------------------------------------------------------
// Stacking

void CParameterValueChange::stamp()
{
    // The value stacks the change under the render lock, which orders these stores for the render.
    stampTicks.store (nextStamp(), std::memory_order_relaxed);
    currentValue.store (startValue.load (std::memory_order_relaxed), std::memory_order_relaxed);
}

int CParameterValueChange::compareElements (const CParameterValueChange& a, const CParameterValueChange& b)
{
    const int pa = a.getPriority();
    const int pb = b.getPriority();
    if (pa != pb)
        return JSONNumbers::compare (pa, pb);
    return a.getStamp() > b.getStamp() ? 1 : -1;
}

// ---------------------------------------------------------------------------------------------------------
// JSON

juce::var CParameterValueChange::toJSON() const
{
    return CStoredChange (*this).toJSON();
}

bool CParameterValueChange::fromJSON (const juce::var& json)
{
    // The object is looked up once: a project reads hundreds of thousands of changes.
    static const juce::NamedValueSet noFields;
    auto* object = json.getDynamicObject();
    const auto& fields = object != nullptr ? object->getProperties() : noFields;

    // Outside input: a number that no int or float holds reads as 0, as a missing key does.
    sourceID = JSONNumbers::readInt (fields[ChangeKeys::sourceID], 0);
    sourceID2 = JSONNumbers::readInt (fields[ChangeKeys::sourceID2], 0);
    setSourceType (fields[ChangeKeys::sourceType].toString());
    sourceSubType = CSourceWord (fields[ChangeKeys::sourceSubType].toString());
    priority.store (JSONNumbers::readInt (fields[ChangeKeys::priority], 0));
    startValue.store (JSONNumbers::readFloat (fields[ChangeKeys::startValue], 0.0f));
    endValue.store (JSONNumbers::readFloat (fields[ChangeKeys::endValue], 0.0f));
    fadeInTime.store (JSONNumbers::readFloat (fields[ChangeKeys::fadeInTime], 0.0f));
    fadeOutTime.store (JSONNumbers::readFloat (fields[ChangeKeys::fadeOutTime], 0.0f));
    delayInTime.store (JSONNumbers::readFloat (fields[ChangeKeys::delayInTime], 0.0f));
    delayOutTime.store (JSONNumbers::readFloat (fields[ChangeKeys::delayOutTime], 0.0f));
    curve.store (JSONNumbers::readInt (fields[ChangeKeys::curve], 0));

    unitLetGo.store (false);
    effectUnit = nullptr;

    if (sourceSubType.is (CSourceWord::effect))
    {
        if (sourceID != 0)
        {
            // The unit of a stored effect is shared, so that every change made from it runs one position.
            if (auto* effect = CEngine::getInstance()->getEffect (sourceID).get())
                effectUnit = effect->getUnit (sourceID2);
        }
        else if (fields[ChangeKeys::effect].isObject())
        {
            effectUnit = new CEffectUnit();
            effectUnit->fromJSON (fields[ChangeKeys::effect]);
        }
    }
    hasUnit.store (effectUnit != nullptr);

    return true;
}
