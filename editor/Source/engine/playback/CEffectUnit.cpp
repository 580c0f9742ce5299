#include "CEffectUnit.h"

#include "CEngine.h"
#include "CurveEvaluator.h"
#include "JSONNumbers.h"
#include "NumberLists.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

// One published copy of the settings, with what the render thread derives from them: the phase and mirror
// flag of every target, sorted by fixture id, so an evaluation finds its fixture without a scan.
struct CEffectUnit::Published
{
    struct Target
    {
        int fixtureID;
        float phase;
        bool invert;
    };

    explicit Published (const Settings& s) : settings (s)
    {
        const int count = s.targetFixtures.size();
        targets.reserve ((size_t) count);
        for (int i = 0; i < count; ++i)
        {
            bool invert = false;
            const float phase = phaseAt (i, invert);
            targets.push_back ({ s.targetFixtures.getUnchecked (i), phase, invert });
        }

        // A fixture listed twice takes the position of its first entry: the stable sort keeps entries of
        // one id in list order, and unique keeps the first of each run.
        std::stable_sort (targets.begin(), targets.end(), [] (const Target& a, const Target& b) { return a.fixtureID < b.fixtureID; });
        targets.erase (std::unique (targets.begin(), targets.end(), [] (const Target& a, const Target& b) { return a.fixtureID == b.fixtureID; }),
                       targets.end());
    }

    float phaseOf (int fixtureID, bool& invert) const
    {
        const auto it = std::lower_bound (targets.begin(), targets.end(), fixtureID,
                                          [] (const Target& t, int id) { return t.fixtureID < id; });
        if (it == targets.end() || it->fixtureID != fixtureID)
        {
            invert = false;
            return 0.0f;
        }
        invert = it->invert;
        return it->phase;
    }

    const Settings settings;
    std::vector<Target> targets;

private:
    // The phase of the target at index i: blocks share a position, groups repeat them, and the phase list
    // is stretched over the positions.
    float phaseAt (int i, bool& invert) const
    {
        const int count = settings.targetFixtures.size();
        int n = count;
        if (settings.block > 0)
        {
            i /= settings.block;
            n = count / settings.block + (count % settings.block != 0 ? 1 : 0);
        }
        if (settings.group > 0)
        {
            n = settings.group;
            i %= settings.group;
        }
        invert = settings.symmetric && (double) i >= (double) count / 2.0;
        return interpolateArray (settings.phases, i, n);
    }
};

// Keeps the copy of the settings that an evaluation reads alive until the evaluation is done: a writer
// frees a replaced copy only while no reader is counted, and a reader counts itself before it loads.
class CEffectUnit::ReadScope
{
public:
    explicit ReadScope (const CEffectUnit& u) : unit (u)
    {
        unit.readers.fetch_add (1);
        published = unit.current.load();
    }
    ~ReadScope() { unit.readers.fetch_sub (1); }

    const Published& operator*() const { return *published; }
    const Published* operator->() const { return published; }

private:
    const CEffectUnit& unit;
    const Published* published;

    JUCE_DECLARE_NON_COPYABLE (ReadScope)
};

namespace
{
juce::String fourDecimals (double value)
{
    char buffer[80];
    std::snprintf (buffer, sizeof (buffer), "%.4f", value);
    return buffer;
}

// A blank-separated list; an empty or unreadable piece reads as 0.
juce::StringArray listPieces (const juce::var& text)
{
    return juce::StringArray::fromTokens (text.toString(), " ", "");
}

juce::Array<float> readFloatList (const juce::var& text)
{
    juce::Array<float> result;
    for (const auto& piece : listPieces (text))
        result.add (JSONNumbers::readFloat (piece, 0.0f));
    return result;
}

juce::Array<int> readIntList (const juce::var& text)
{
    juce::Array<int> result;
    for (const auto& piece : listPieces (text))
        result.add (JSONNumbers::readInt (piece, 0));
    return result;
}

// x and y separated by white space; a missing token counts as 0.
juce::Point<float> readPoint (const juce::String& text)
{
    const auto tokens = juce::StringArray::fromTokens (text, " \t\r\n", "");
    juce::StringArray pieces;
    for (const auto& token : tokens)
        if (token.isNotEmpty())
            pieces.add (token);
    return { JSONNumbers::readFloat (pieces[0], 0.0f), JSONNumbers::readFloat (pieces[1], 0.0f) };
}
} // namespace

// ---------------------------------------------------------------------------------------------------------

CEffectUnit::CEffectUnit()
{
    publish (Settings());
}

CEffectUnit::CEffectUnit (const CEffectUnit& other) : juce::ReferenceCountedObject()
{
    publish (other.getSettings());
}

CEffectUnit::~CEffectUnit()
{
    // The last reference is gone, so no evaluation can be reading any copy.
    delete current.exchange (nullptr);
}

CEffectUnit::Settings CEffectUnit::getSettings() const
{
    const ReadScope scope (*this);
    return scope->settings;
}

void CEffectUnit::setSettings (const Settings& newSettings)
{
    publish (newSettings);
}

void CEffectUnit::publish (const Settings& newSettings)
{
    auto next = std::make_unique<Published> (newSettings);

    const juce::ScopedLock sl (writeLock);
    relative.store (newSettings.relative);
    if (auto* previous = current.exchange (next.release()))
        retired.emplace_back (previous);
    freeRetired();
}

void CEffectUnit::freeRetired()
{
    // A reader that still holds a replaced copy counted itself before it loaded the pointer, and the
    // pointer was swapped before this check: no reader counted means none holds a replaced copy.
    if (readers.load() == 0)
        retired.clear();
}

juce::String CEffectUnit::getTargetType() const
{
    const ReadScope scope (*this);
    return scope->settings.targetType;
}

juce::Array<int> CEffectUnit::getTargetFixtures() const
{
    const ReadScope scope (*this);
    return scope->settings.targetFixtures;
}

bool CEffectUnit::isOneShot() const
{
    const ReadScope scope (*this);
    return scope->settings.oneShot;
}

void CEffectUnit::setRelative (bool shouldBeRelative)
{
    editSettings ([shouldBeRelative] (Settings& s) { s.relative = shouldBeRelative; });
}

void CEffectUnit::setTargetsFromSelection()
{
    const auto selection = CEngine::getInstance()->getProgrammer().getSelectedFixtureIDs();
    editSettings ([&selection] (Settings& s) { s.targetFixtures = selection; });
}

void CEffectUnit::shuffleTargets()
{
    editSettings ([] (Settings& s)
    {
        juce::Random random (juce::Time::currentTimeMillis());
        auto& targets = s.targetFixtures;
        const int count = targets.size();
        for (int i = 0; i < count - 1; ++i)
            targets.swap (i, random.nextInt (count));
    });
}

// ---------------------------------------------------------------------------------------------------------
// Run (render thread)

void CEffectUnit::start (juce::int64 nowMs)
{
    // A finished one-shot run stays finished until it is reset.
    if (finished.load())
        return;

    lastTime.store (nowMs, std::memory_order_relaxed);

    const ReadScope scope (*this);
    const int direction = scope->settings.direction;
    if (direction == 0)
    {
        position.store (0.0, std::memory_order_relaxed);
        forward.store (true, std::memory_order_relaxed);
    }
    else if (direction == 1)
    {
        position.store (1.0, std::memory_order_relaxed);
        forward.store (false, std::memory_order_relaxed);
    }

    running.store (true);
}

void CEffectUnit::reset()
{
    running.store (false);
    finished.store (false);
}

float CEffectUnit::getPhase (int fixtureID, bool& invert) const
{
    const ReadScope scope (*this);
    return scope->phaseOf (fixtureID, invert);
}

float CEffectUnit::getValue (juce::int64 nowMs, int fixtureID)
{
    const ReadScope scope (*this);
    const auto& s = scope->settings;

    const double dt = (double) (nowMs - lastTime.load (std::memory_order_relaxed)) / 1000.0;
    bool invert = false;
    const double phase = scope->phaseOf (fixtureID, invert);
    double value = 0.0;

    if (s.sourceType == 0)
    {
        const double bpm = s.useSpeedMaster ? (double) CEngine::getInstance()->getSpeed() : (double) s.speed;
        double cycles = 0.0;
        // The unit's own speed decides whether it runs at all, also under the speed master. Multiplying
        // rather than dividing by the period keeps a speed master of 0 standing instead of dividing by 0.
        if ((double) s.speed * (double) s.rate > 0.0 && running.load())
            cycles = dt * bpm * (double) s.rate / 60.0;

        bool isForward = forward.load (std::memory_order_relaxed);
        double p = position.load (std::memory_order_relaxed) + (isForward ? cycles - phase : phase - cycles);

        if (p < 0.0 || p > 1.0)
        {
            if (s.oneShot)
            {
                p = isForward ? 1.0 : 0.0;
                finished.store (true);
            }
            else if (s.bounce)
            {
                isForward = ! isForward;
                forward.store (isForward, std::memory_order_relaxed);
                p = p > 0.0 ? 1.0 - std::fmod (p, 1.0) : std::fmod (-p, 1.0);
            }
            else
            {
                p = p > 0.0 ? std::fmod (p, 1.0) : 1.0 - std::fmod (-p, 1.0);
            }
        }

        position.store (isForward ? p + phase : p - phase, std::memory_order_relaxed);

        const double w = evaluateCurve ((float) p, s.points, s.ratios);
        value = (double) s.sourceLowValue + ((double) s.sourceHighValue - (double) s.sourceLowValue) * w;
    }

    lastTime.store (nowMs, std::memory_order_relaxed);

    const double result = invert ? 1.0 - value : value;
    return (float) juce::jlimit ((double) std::numeric_limits<float>::lowest(),
                                 (double) std::numeric_limits<float>::max(), result);
}

// ---------------------------------------------------------------------------------------------------------
// JSON

juce::var CEffectUnit::toJSON() const
{
    const auto s = getSettings();
    auto* object = new juce::DynamicObject();
    object->setProperty ("unitID", getUnitID());
    object->setProperty ("targetType", s.targetType);
    object->setProperty ("speed", (double) s.speed);
    object->setProperty ("rate", (double) s.rate);
    object->setProperty ("useSpeedMaster", s.useSpeedMaster);
    object->setProperty ("sourceType", s.sourceType);
    object->setProperty ("sourceLowValue", (double) s.sourceLowValue);
    object->setProperty ("sourceHighValue", (double) s.sourceHighValue);
    object->setProperty ("oneShot", s.oneShot);
    object->setProperty ("block", s.block);
    object->setProperty ("group", s.group);
    object->setProperty ("symmetric", s.symmetric);
    object->setProperty ("relative", s.relative);
    object->setProperty ("direction", s.direction);
    object->setProperty ("bounce", s.bounce);
    setFloatArrayProperty (*object, "phases", s.phases);
    setIntArrayProperty (*object, "targetFixtures", s.targetFixtures);

    juce::Array<juce::var> points, ratios;
    for (const auto& point : s.points)
        points.add (fourDecimals (point.x) + " " + fourDecimals (point.y));
    for (auto ratio : s.ratios)
        ratios.add (fourDecimals (ratio));
    object->setProperty ("points", points);
    object->setProperty ("ratios", ratios);

    return juce::var (object);
}

bool CEffectUnit::fromJSON (const juce::var& json)
{
    // An id outside the int range names no unit; the effect numbers such a unit afresh.
    setUnitID (JSONNumbers::readIntInRange (json["unitID"], 1, INT_MAX).value_or (0));

    auto s = getSettings();
    s.targetType = json["targetType"].toString();
    s.speed = JSONNumbers::readFloat (json["speed"], 0.0f);
    s.rate = JSONNumbers::readFloat (json["rate"], 0.0f);
    s.useSpeedMaster = (bool) json["useSpeedMaster"];
    s.sourceType = JSONNumbers::readInt (json["sourceType"], 0);
    s.sourceLowValue = JSONNumbers::readFloat (json["sourceLowValue"], 0.0f);
    s.sourceHighValue = JSONNumbers::readFloat (json["sourceHighValue"], 0.0f);
    s.oneShot = (bool) json["oneShot"];
    s.block = JSONNumbers::readInt (json["block"], 0);
    s.group = JSONNumbers::readInt (json["group"], 0);
    s.symmetric = (bool) json["symmetric"];
    s.relative = (bool) json["relative"];
    s.direction = JSONNumbers::readInt (json["direction"], 0);
    s.bounce = (bool) json["bounce"];
    s.phases = readFloatList (json["phases"]);
    s.targetFixtures = readIntList (json["targetFixtures"]);

    // The curve is replaced only as a whole: both lists or neither.
    const auto* points = json["points"].getArray();
    const auto* ratios = json["ratios"].getArray();
    if (points != nullptr && ratios != nullptr)
    {
        s.points.clearQuick();
        for (const auto& point : *points)
            s.points.add (readPoint (point.toString()));
        s.ratios.clearQuick();
        for (const auto& ratio : *ratios)
            s.ratios.add (JSONNumbers::readFloat (ratio, 0.0f));
    }

    setSettings (s);
    return true;
}
