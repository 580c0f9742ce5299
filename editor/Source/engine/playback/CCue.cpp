#include "CCue.h"

#include "CChangeBatch.h"
#include "CCueList.h"
#include "CEngine.h"
#include "CFixture.h"
#include "CParameter.h"
#include "CPreset.h"
#include "JSONNumbers.h"

#include <map>

namespace
{
constexpr int dimmerCategory = 1;
const CSourceWord cueSource (CSourceWord::cue);

juce::var cueToJSON (const CCue& cue, const juce::String& name, const CChangeData& data)
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("name", name);
    object->setProperty ("trigger", cue.getTrigger());
    object->setProperty ("mib", cue.getMoveInBlack());
    object->setProperty ("note", cue.getNote());
    object->setProperty ("script", cue.getScript());
    object->setProperty ("data", data.toJSON());
    return juce::var (object);
}

// Calls f (fixture, value, type, stored change) for every value of the records' fixtures (see
// findRecords) that the record holds a change for, in record order. The render lock is held for the
// whole walk, so f edits the values under it (the UnderLock forms) without taking it again per change.
template <typename Records, typename Function>
void forEachStoredChange (CEngine& engine, const Records& records, Function&& f)
{
    if (records.empty())
        return;

    const juce::ScopedLock sl (engine.getRenderLock());
    for (const auto& record : records)
    {
        auto* fixture = record.fixture;
        if (fixture == nullptr)
            continue;

        for (int v = 0; v < fixture->getNumParameterValues(); ++v)
        {
            auto* value = fixture->getParameterValuePointer (v);
            const auto& parameter = value->getParameter();
            if (auto* stored = record.changes.get (parameter.getType(), parameter.getTypeIndex()))
                f (fixture, value, parameter.getType(), stored);
        }
    }
}
} // namespace

CCue::CCue (int cueID, int cueListID)
{
    id = cueID;
    cuelistID = cueListID;
    update();

    // A cue recorded without any time would snap; it takes the programmer's cue time instead.
    if (data.getFadeTime (CParameter::allCategories) == 0.0f && data.getDelayTime (CParameter::allCategories) == 0.0f)
        data.setFadeTime (CParameter::allCategories, CEngine::getInstance()->getProgrammer().cueTime);
}

CCue::CCue (int cueID, int cueListID, const juce::var& json)
{
    id = cueID;
    cuelistID = cueListID;
    fromJSON (json);
}

CCue::CCue (const CCue& other) : CIdentifiedObject()
{
    fromJSON (cueToJSON (other, other.name, other.data));
}

CCue::~CCue() = default;

void CCue::setDefaults()
{
    name = {};
    trigger = triggerGo;
    mib = 0;
    note = {};
    script = {};
}

// ---------------------------------------------------------------------------------------------------------
// Numbers and names

juce::String CCue::numberString (int cueID)
{
    const int major = (cueID >> 16) & 0xffff;
    const int minor = cueID & 0xffff;
    return minor > 0 ? juce::String (major) + "." + juce::String (minor) : juce::String (major);
}

juce::String CCue::getName()
{
    return name.isNotEmpty() ? name : "Cue " + getNumberString();
}

juce::String CCue::getTriggerName() const
{
    switch (trigger)
    {
        case triggerGo:     return "Go";
        case triggerFollow: return "Follow";
        default:            return {};
    }
}

// ---------------------------------------------------------------------------------------------------------
// Recording

void CCue::update()
{
    recordFrom (CEngine::getInstance()->getProgrammer().getModifiedFixtures());
}

void CCue::recordFrom (const juce::Array<juce::WeakReference<CFixture>>& fixtures)
{
    const auto types = CParameter::getAllTypes();

    // The cue's fade and curve per category, followed store by store. Every store empties the data's
    // caches, and asking the data again would walk the whole cue each time: quadratic for a large
    // programmer. A category is asked again only where a store may have changed its answer in a way
    // that cannot be followed: a change holding the largest fade replaced by a shorter one, or a stored
    // curve that differs from the category's (it may now be the first).
    std::map<int, float> fades;
    std::map<int, int> curves;
    const auto fadeOf = [this, &fades] (int category)
    {
        auto known = fades.find (category);
        if (known == fades.end())
            known = fades.emplace (category, data.getFadeTime (category)).first;
        return known->second;
    };
    const auto curveOf = [this, &curves] (int category)
    {
        auto known = curves.find (category);
        if (known == curves.end())
            known = curves.emplace (category, data.getCurve (category)).first;
        return known->second;
    };
    const auto fadeOfChange = [] (const CParameterValueChange& c) { return juce::jmax (c.getFadeInTime(), c.getFadeOutTime()); };

    for (const auto& fixtureRef : fixtures)
    {
        auto* fixture = fixtureRef.get();
        if (fixture == nullptr)
            continue;

        for (const auto& type : types)
        {
            auto value = fixture->getParameterValue (type);
            if (value == nullptr)
                continue;

            // A change the render thread drops stays alive until the message thread frees it, so the
            // pointer holds while this walk runs.
            auto* top = value->getTopChange().get();
            if (top == nullptr || ! top->isProgrammer())
                continue;

            CParameterValueChange copy (*top);
            copy.setSourceType (CSourceWord::cue);
            copy.setPriority (0);
            copy.setStartValue (0.0f);

            const int category = CParameter::getCategory (type);
            const float cueFade = fadeOf (category);
            if (cueFade > 0.0f && copy.getFadeInTime() == 0.0f)
            {
                copy.setFadeInTime (cueFade);
                copy.setFadeOutTime (cueFade);
            }

            const int cueCurve = curveOf (category);
            if (cueCurve > 0 && copy.getCurve() == 0)
                copy.setCurve (cueCurve);

            const auto* replaced = data.getChangePointer (fixture->getID(), type);
            const float replacedFade = replaced != nullptr ? fadeOfChange (*replaced) : -1.0f;

            data.setChange (fixture->getID(), type, copy);

            const float storedFade = fadeOfChange (copy);
            if (storedFade >= cueFade)
                fades[category] = storedFade;
            else if (replacedFade >= cueFade)
                fades.erase (category);
            if (copy.getCurve() != cueCurve)
                curves.erase (category);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Playback

CCue::FixtureRecords CCue::findRecords (const CChangeData& changes)
{
    FixtureRecords records;
    if (changes.isEmpty())
        return records;

    auto* engine = CEngine::getInstance();
    // Records mostly come in the engine's id order: each fixture is then the one after the last.
    int position = 0;
    changes.forEachRecord ([&] (int fixtureID, CChangeData::RecordChanges recordChanges)
    {
        records.push_back ({ engine->findFixture (fixtureID, position), recordChanges });
    });
    return records;
}

void CCue::apply (const CChangeData& changes, float timeOverride, bool noFollowMarker)
{
    applyChanges (findRecords (changes), timeOverride, noFollowMarker, true, false);
}

void CCue::applyChanges (const FixtureRecords& records, float timeOverride, bool noFollowMarker,
                         bool releaseSameSource, bool releaseOwnFirst)
{
    const CChangeBatch batch;
    auto* engine = CEngine::getInstance();
    auto* list = engine->getCueList (cuelistID).get();
    if (list == nullptr)
        return;

    const int priority = list->getPriority();
    float longest = 0.0f;
    bool anyMarked = false;
    // Weak: a value may drop the change again before the walk ends (a fixture listed twice releases
    // its first copy), and a dropped change detaches its weak references.
    juce::WeakReference<CParameterValueChange> marked;

    forEachStoredChange (*engine, records, [&] (CFixture* fixture, CParameterValue* value, const juce::String& type,
                                                CParameterValueChange* stored)
    {
        // Taken off before the copy is made, so that the copy may reuse the memory of what went.
        const float levelOnStage = releaseOwnFirst ? value->takeOffCueUnderLock (cuelistID, id, *list, priority) : -1.0f;
        // A fixture listed twice takes off in its second record what its first one stacked.
        if (anyMarked && marked == nullptr)
            anyMarked = false;

        std::unique_ptr<CParameterValueChange> copy;

        // A preset reference plays the preset's current values with the cue's own times.
        if (stored->getSubTypeWord().is (CSourceWord::preset))
        {
            if (auto* preset = engine->getPreset (stored->getSourceID()).get())
            {
                if (auto presetChange = preset->getData().findChange (fixture->getID(), fixture->getProfileID(), type))
                {
                    copy = value->makeChange (*presetChange);
                    copy->setSourceSubType (CSourceWord::preset);
                    copy->setSourceID (preset->getID());
                    copy->setFadeInTime (stored->getFadeInTime());
                    copy->setFadeOutTime (stored->getFadeOutTime());
                    copy->setDelayInTime (stored->getDelayInTime());
                    copy->setDelayOutTime (stored->getDelayOutTime());
                }
            }
        }

        // An effect change finds its unit by effect and unit id when it is applied, so an effect made
        // after the cue was read still runs; a one-shot unit runs again each time the cue is applied.
        if (stored->getSubTypeWord().is (CSourceWord::effect))
        {
            if (stored->getEffectUnit() == nullptr)
                if (auto* effect = engine->getEffect (stored->getSourceID()).get())
                    stored->setEffectUnit (effect->getUnit (stored->getSourceID2()));

            if (auto unit = stored->getEffectUnit())
                if (unit->isOneShot())
                    unit->reset();
        }

        if (copy == nullptr)
            copy = value->makeChange (*stored);

        copy->prepareForCue (*list, id, priority, timeOverride);

        const float span = copy->getFadeInTime() + copy->getDelayInTime();
        if (span > longest || ! anyMarked)
        {
            longest = juce::jmax (longest, span);
            marked = copy.get();
            anyMarked = true;
        }

        value->addChangeUnderLock (std::move (copy), releaseSameSource, levelOnStage);
    });

    if (anyMarked && ! noFollowMarker)
    {
        // Under the render lock, so that the render thread cannot drop the change between the look
        // and the write.
        const juce::ScopedLock sl (engine->getRenderLock());
        if (auto* change = marked.get())
            change->setReportsProgress (true);
    }
}

void CCue::releasePass (const FixtureRecords& records, float fadeTime, bool intensityFirst, bool isMoveInBlack)
{
    forEachStoredChange (*CEngine::getInstance(), records,
                         [&] (CFixture*, CParameterValue* value, const juce::String& type, CParameterValueChange*)
    {
        float fade = fadeTime;
        float delay = -1.0f;
        if (intensityFirst)
        {
            const bool fadesFirst = isMoveInBlack ? type == "dimmer.dimmer"
                                                  : CParameter::getCategory (type) == dimmerCategory;
            if (! fadesFirst)
            {
                fade = intensityFirstFade;
                delay = fadeTime + intensityFirstFade;
            }
        }

        value->releaseUnderLock (cueSource, cuelistID, id, fade, delay);
    });
}

void CCue::release (float fadeTime, bool intensityFirst)
{
    const CChangeBatch batch;
    releasePass (findRecords (data), fadeTime, intensityFirst, false);
    releasePass (findRecords (mibData), fadeTime, intensityFirst, true);
}

void CCue::restart (float fadeTime)
{
    const CChangeBatch batch;
    // The Move-In-Black changes go at once. Each value of the data then loses the cue's changes in the walk
    // that stacks the new ones there, which fade from the level the cue left on stage.
    releasePass (findRecords (mibData), 0.0f, false, true);
    const auto records = findRecords (data);

    auto* list = CEngine::getInstance()->getCueList (cuelistID).get();
    if (list == nullptr)
    {
        releasePass (records, 0.0f, false, false);
        return;
    }

    // The walk has taken every change of the cue off its values before it stacks the new one there, so the
    // new ones need not look for them again; unless the list's id differs from the one it looked for.
    applyChanges (records, fadeTime, false, list->getID() != cuelistID, true);
}

void CCue::applyMoveInBlack (float fadeTime)
{
    apply (mibData, fadeTime, true);
}

// ---------------------------------------------------------------------------------------------------------
// JSON

juce::var CCue::toJSON()
{
    return cueToJSON (*this, name, data);
}

bool CCue::fromJSON (const juce::var json)
{
    setDefaults();
    name = json["name"].toString();
    trigger = JSONNumbers::readInt (json["trigger"], triggerGo);
    mib = JSONNumbers::readInt (json["mib"], 0) != 0 ? 1 : 0;
    note = json["note"].toString();
    script = json["script"].toString();
    data.fromJSON (json["data"]);
    return true;
}
