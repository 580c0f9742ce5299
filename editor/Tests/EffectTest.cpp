/*
 * Tests CEffect: how units are numbered and looked up, its JSON form, and how unit IDs are chosen
 * when loading from a file. It also checks how stored parameter changes find an effect's unit
 * through the engine by effect ID and unit ID. Two helpers that read the programmer's selection
 * are tested too. EngineTest supplies the engine, and unitIDs() lists the unit IDs in the effect's
 * unit order.
 */
#include "CEffect.h"
#include "CEffectUnit.h"
#include "CEngine.h"
#include "CStepBasedEffect.h"
#include "EngineRig.h"
#include "ValueTestSupport.h"

#include <gtest/gtest.h>

#include <climits>

using juce::String;
using ValueTestSupport::parse;

namespace
{
class EffectTest : public ValueTestSupport::EngineTest
{
protected:
    static juce::Array<int> unitIDs (const CEffect& effect)
    {
        juce::Array<int> ids;
        for (auto* unit : effect.getUnits())
            ids.add (unit->getUnitID());
        return ids;
    }
};
} // namespace

TEST_F (EffectTest, UnitsAreNumberedAndFoundByIdAndType)
{
    CEffect effect;
    auto pan = effect.addUnit ("pos.pan");
    auto tilt = effect.addUnit ("pos.tilt");
    auto pan2 = effect.addUnit ("pos.pan");

    // IDs count up from 1 with each added unit, whatever its type.
    EXPECT_EQ (juce::Array<int> ({ 1, 2, 3 }), unitIDs (effect));
    EXPECT_EQ (&effect, pan->getEffect().get());
    EXPECT_EQ (String ("pos.tilt"), tilt->getTargetType());
    EXPECT_EQ (tilt.get(), effect.getUnit (2).get());
    // Lookup by an ID that no unit has, including 0, gives null.
    EXPECT_EQ (nullptr, effect.getUnit (4).get());
    EXPECT_EQ (nullptr, effect.getUnit (0).get());
    // Two units share the type "pos.pan", and the lookup returns the first one added.
    EXPECT_EQ (pan.get(), effect.getUnitForType ("pos.pan").get());
    EXPECT_EQ (nullptr, effect.getUnitForType ("dimmer.dimmer").get());
    juce::ignoreUnused (pan2);
}

TEST_F (EffectTest, JSONRoundTrip)
{
    CEffect effect;
    effect.setName ("Circle");
    effect.addUnit ("pos.pan")->editSettings ([] (CEffectUnit::Settings& s) { s.phases = { 0.0f, 0.25f }; });
    effect.addUnit ("pos.tilt")->editSettings ([] (CEffectUnit::Settings& s) { s.direction = 1; });

    const auto json = effect.toJSON();
    EXPECT_EQ (String ("Circle"), json["name"].toString());
    ASSERT_EQ (2, json["units"].size());
    // The keys are checked in order: "name" first, then "units".
    const auto& properties = json.getDynamicObject()->getProperties();
    EXPECT_EQ (String ("name"), properties.getName (0).toString());
    EXPECT_EQ (String ("units"), properties.getName (1).toString());

    // The effect's ID comes from the constructor, not from the JSON.
    CEffect back (7, json);
    EXPECT_EQ (7, back.getID());
    // Writing the loaded effect back gives the same JSON text, so every key and unit survives the
    // round trip.
    EXPECT_EQ (juce::JSON::toString (json), juce::JSON::toString (back.toJSON()));
    EXPECT_EQ (&back, back.getUnit (2)->getEffect().get());

    // Reading replaces every unit.
    back.fromJSON (parse (R"({"name": "Empty"})"));
    EXPECT_TRUE (back.getUnits().isEmpty());
    EXPECT_EQ (String ("Empty"), back.getName());
}

TEST_F (EffectTest, UnitIdsNeverRepeatAfterALoad)
{
    struct Case { const char* name; const char* units; juce::Array<int> ids; int next; };
    // In the second case, the missing ID and the ID 0 are numbered after the highest stored ID 3,
    // giving 4 and then 5, so the next is 6. Out-of-range, negative and non-number IDs count as
    // missing. With INT_MAX taken, the next ID is expected to be 2.
    const Case cases[] = {
        { "stored ids kept, next after the highest", R"([{"unitID": 5}, {"unitID": 2}])", { 5, 2 }, 6 },
        { "missing ids numbered after the highest", R"([{}, {"unitID": 3}, {"unitID": 0}])", { 4, 3, 5 }, 6 },
        { "ids outside the int range", R"([{"unitID": 1e10}, {"unitID": -7}, {"unitID": "x"}])", { 1, 2, 3 }, 4 },
        { "the largest id", R"([{"unitID": 2147483647}, {"unitID": 1}])", { INT_MAX, 1 }, 2 },
        { "no units", "[]", {}, 1 },
    };

    for (const auto& c : cases)
    {
        // Each case's unit list is pasted into a JSON object with a name, and the object is parsed
        // into a new effect with ID 1.
        CEffect effect (1, parse (String (R"({"name": "E", "units": )") + c.units + "}"));
        EXPECT_EQ (c.ids, unitIDs (effect)) << c.name;
        // The next free ID is read from a unit added after the load.
        EXPECT_EQ (c.next, effect.addUnit ("pos.pan")->getUnitID()) << c.name;
    }
}

TEST_F (EffectTest, StoredEffectChangesShareTheEffectsUnit)
{
    auto* effect = new CEffect();
    effect->setID (4);
    engine->addEffect (effect);
    auto unit = effect->addUnit ("dimmer.dimmer");
    effect->addUnit ("pos.pan");

    const auto changeJSON = parse (R"({"sourceType": "cue", "sourceSubType": "effect", "sourceID": 4, "sourceID2": 1, "endValue": 1})");
    // Both changes resolve effect 4, unit 1 through the engine to the same unit object.
    CParameterValueChange a (changeJSON), b (changeJSON);
    EXPECT_EQ (unit.get(), a.getEffectUnit().get());
    EXPECT_EQ (unit.get(), b.getEffectUnit().get());

    // Written back, the change names the unit by its ids and stores no unit of its own.
    EXPECT_FALSE (a.toJSON().hasProperty ("effect"));

    struct Case { const char* json; };
    // Each of these names no existing unit: an unknown unit 9, an unknown effect 5, a negative
    // effect ID, and the subtype "preset" in place of "effect".
    const Case missing[] = {
        { R"({"sourceSubType": "effect", "sourceID": 4, "sourceID2": 9})" },
        { R"({"sourceSubType": "effect", "sourceID": 5, "sourceID2": 1})" },
        { R"({"sourceSubType": "effect", "sourceID": -4, "sourceID2": 1})" },
        { R"({"sourceSubType": "preset", "sourceID": 4, "sourceID2": 1})" },
    };
    for (const auto& c : missing)
        EXPECT_EQ (nullptr, CParameterValueChange (parse (c.json)).getEffectUnit().get()) << c.json;

    // A deleted effect's units are found no more.
    engine->removeEffect (4);
    // A change parsed after the removal no longer finds the unit.
    EXPECT_EQ (nullptr, CParameterValueChange (changeJSON).getEffectUnit().get());
    // The changes keep the unit alive: this test, a and b hold it.
    EXPECT_EQ (3, unit->getReferenceCount());
}

TEST_F (EffectTest, ChangeWithAUnitOfItsOwnFromAFile)
{
    // A unit id outside the int range names no unit.
    CParameterValueChange change (parse (R"({"sourceSubType": "effect", "effect": {"unitID": 1e10}})"));
    // An embedded "effect" object gives the change a unit of its own, and the bad ID reads as 0.
    ASSERT_NE (nullptr, change.getEffectUnit().get());
    EXPECT_EQ (0, change.getEffectUnit()->getUnitID());
}

TEST_F (EffectTest, TargetsFromTheProgrammersSelection)
{
    const int profile = EngineRig::addProfile (1);
    for (int id = 1; id <= 3; ++id)
        EngineRig::addFixture (id, profile, 1, id);
    // Fixtures are selected in the order 3, then 1.
    for (int id : { 3, 1 })
        engine->getProgrammer().select (id, false);

    CEffectUnit unit;
    unit.setTargetsFromSelection();
    // The targets keep the selection order, not the ID order.
    EXPECT_EQ (juce::Array<int> ({ 3, 1 }), unit.getTargetFixtures());
}

TEST_F (EffectTest, StepBasedEffectStepsOnlyWithProgrammerValues)
{
    const int profile = EngineRig::addProfile (1);
    EngineRig::addFixture (1, profile, 1, 1);

    CStepBasedEffect effect;
    // With no programmer values there is nothing to record, so no step is added.
    EXPECT_FALSE (effect.addStep());
    EXPECT_EQ (0, effect.getSteps().size());

    engine->getProgrammer().select (1, false);
    engine->getProgrammer().setValue (0.5f, "dimmer.dimmer");
    EXPECT_TRUE (effect.addStep());
    ASSERT_EQ (1, effect.getSteps().size());
    // The step's data records the one fixture that holds a programmer value.
    EXPECT_EQ (juce::Array<int> ({ 1 }), effect.getSteps()[0]->data.getFixtureIDs());
}
