/*
 * Records and reloads presets. The slot-and-category constructor packs an id and records at once;
 * the JSON constructor takes its id as given. update copies the top programmer change of each
 * modified fixture's parameters in the category into data, and activate hands the preset to the
 * programmer.
 */
#include "CPreset.h"

#include "CEngine.h"
#include "CParameter.h"
#include "JSONNumbers.h"

CPreset::CPreset (int slot, int presetCategory, const juce::String& presetName)
{
    id = packID (slot, presetCategory);
    category = presetCategory;
    name = presetName;
    update();
}

CPreset::CPreset (int presetID, const juce::var& json)
{
    id = presetID;
    fromJSON (json);
}

int CPreset::packID (int slot, int presetCategory)
{
    // Example: category 2, slot 5 packs to 2 << 16 | 5 = 131077. Category 32768 or slot 65536
    // gives 0. Capping the category below 32768 keeps the shifted int positive.
    if (! juce::isPositiveAndBelow (presetCategory, 32768) || ! juce::isPositiveAndBelow (slot, 65536))
        return 0;
    return (presetCategory << 16) | slot;
}

bool CPreset::fromJSON (const juce::var json)
{
    category = JSONNumbers::readInt (json["category"], 0);
    name = json["name"].toString();
    data.fromJSON (json["data"]);
    return true;
}

juce::var CPreset::toJSON()
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("category", category);
    object->setProperty ("name", name);
    object->setProperty ("data", data.toJSON());
    return juce::var (object);
}

void CPreset::update()
{
    auto* engine = CEngine::getInstance();
    auto& programmer = engine->getProgrammer();
    // Without an id, or with nothing modified in the programmer, nothing is recorded and the
    // engine is not marked changed.
    if (id == 0 || ! programmer.hasModifiedFixtures())
        return;

    const auto types = CParameter::getTypesForCategory (category);

    for (const auto& fixtureRef : programmer.getModifiedFixtures())
    {
        auto* fixture = fixtureRef.get();
        if (fixture == nullptr)
            continue;

        for (const auto& type : types)
        {
            auto value = fixture->getParameterValue (type);
            if (value == nullptr)
                continue;

            // Only a value the programmer itself shows: beneath a cue or an effect it is not recorded.
            auto top = value->getTopChange();
            if (top == nullptr || ! top->isProgrammer())
                continue;

            // The stored copy keeps its end value, times, curve and effect unit, but drops its
            // source, priority and start value.
            CParameterValueChange copy (*top);
            copy.setSourceType ({});
            copy.setSourceID (0);
            copy.setPriority (0);
            copy.setStartValue (0.0f);
            data.setChange (fixture->getID(), type, copy);
        }
    }

    // Set even when no value qualified.
    engine->setChanged (true);
}

void CPreset::activate()
{
    CEngine::getInstance()->getProgrammer().loadPreset (this);
}
