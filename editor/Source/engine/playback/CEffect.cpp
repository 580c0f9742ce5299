/*
 * Keeps an effect's units in a reference-counted list and numbers them. nextUnitID returns one
 * above unitCounter, and each adder raises unitCounter to the id it gave, so removing units never
 * brings their ids back while the counter is below INT_MAX. fromJSON rebuilds the list from stored
 * units, keeping their ids and numbering the rest after the highest. update and activate pass the
 * effect to an opener installed from outside and to the engine's programmer.
 */
#include "CEffect.h"

#include "CEffectUnit.h"
#include "CEngine.h"

#include <climits>

CEffect::CEffect() = default;

CEffect::CEffect (int effectID, const juce::var& json)
{
    id = effectID;
    fromJSON (json);
}

CEffect::~CEffect() = default;

int CEffect::nextUnitID() const
{
    if (unitCounter < INT_MAX)
        return unitCounter + 1;

    // Only a file can push the counter this far: take the lowest id that no unit has.
    for (int candidate = 1;; ++candidate)
        if (getUnit (candidate) == nullptr)
            return candidate;
}

CEffect::UnitPtr CEffect::addUnit (const juce::String& targetType)
{
    UnitPtr unit (new CEffectUnit());
    const int unitID = nextUnitID();
    // jmax keeps the counter from dropping when the fallback scan returned a low free id.
    unitCounter = juce::jmax (unitCounter, unitID);
    unit->setUnitID (unitID);
    unit->editSettings ([&targetType] (CEffectUnit::Settings& s) { s.targetType = targetType; });
    unit->setEffect (this);
    units.add (unit);
    return unit;
}

CEffect::UnitPtr CEffect::getUnit (int unitID) const
{
    if (unitID <= 0)
        return nullptr;
    for (auto* unit : units)
        if (unit->getUnitID() == unitID)
            return unit;
    return nullptr;
}

CEffect::UnitPtr CEffect::getUnitForType (const juce::String& parameterType) const
{
    for (auto* unit : units)
        if (unit->getTargetType() == parameterType)
            return unit;
    return nullptr;
}

bool CEffect::fromJSON (const juce::var json)
{
    units.clear();
    unitCounter = 0;
    name = json["name"].toString();

    const auto* array = json["units"].getArray();
    if (array == nullptr)
        return true;

    // Stored ids are kept, since cues refer to units by them; units without a usable id are numbered
    // after the highest stored one, so that no id is handed out twice.
    juce::Array<CEffectUnit*> unnumbered;
    for (const auto& element : *array)
    {
        // addUnit numbers each unit from the counter, then the unit's own fromJSON overwrites that
        // id with the stored one or 0.
        auto unit = addUnit ({});
        unit->fromJSON (element);
        if (unit->getUnitID() <= 0)
            unnumbered.add (unit.get());
    }

    // The counter is recounted from the stored ids alone. Example: stored ids 3, none, 7 give a
    // counter of 7, and the unnumbered unit gets 8.
    unitCounter = 0;
    for (auto* unit : units)
        unitCounter = juce::jmax (unitCounter, unit->getUnitID());
    for (auto* unit : unnumbered)
    {
        unit->setUnitID (nextUnitID());
        unitCounter = juce::jmax (unitCounter, unit->getUnitID());
    }

    return true;
}

juce::var CEffect::toJSON()
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("name", name);
    juce::Array<juce::var> array;
    for (auto* unit : units)
        array.add (unit->toJSON());
    object->setProperty ("units", array);
    return juce::var (object);
}

void CEffect::appendUnit (UnitPtr unit)
{
    // A null unit or one already listed is ignored, so no unit is renumbered in place.
    if (unit == nullptr || units.contains (unit.get()))
        return;
    const int unitID = nextUnitID();
    unitCounter = juce::jmax (unitCounter, unitID);
    unit->setUnitID (unitID);
    unit->setEffect (this);
    units.add (unit);
}

void CEffect::removeUnit (CEffectUnit* unit)
{
    units.removeObject (unit);
}

namespace
{
CEffect::EditorOpener& editorOpener()
{
    static CEffect::EditorOpener opener;
    return opener;
}
} // namespace

void CEffect::setEditorOpener (EditorOpener opener)
{
    editorOpener() = std::move (opener);
}

void CEffect::update()
{
    // Without an installed opener, update does nothing.
    if (auto& opener = editorOpener())
        opener (*this);
}

void CEffect::activate()
{
    CEngine::getInstance()->getProgrammer().applyEffect (this);
}
