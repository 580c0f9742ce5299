/*
 * Tests how a group reads fixture IDs from JSON text, writes them back, records the programmer's
 * selection and adds its fixtures back to it. Also tests how a preset packs its category and slot
 * into one ID, records the programmer's values for its category, round-trips through JSON and
 * recalls values onto fixtures. ProgrammerRig's fixture supplies the engine, the programmer,
 * fixtures, selection helpers and captured change messages; parse turns JSON text into a var.
 */
#include "CGroup.h"
#include "CPreset.h"
#include "ProgrammerRig.h"

#include <gtest/gtest.h>

#include <climits>

using juce::String;
using ProgrammerRig::spot;
using ValueTestSupport::parse;

namespace
{
class GroupTest : public ProgrammerRig::ProgrammerTest
{
};

class PresetTest : public ProgrammerRig::ProgrammerTest
{
protected:
    // The stored change of a fixture's type, or null.
    static const CParameterValueChange* stored (const CPreset& preset, int fixtureID, const String& type)
    {
        return preset.getData().getChange (fixtureID, type).get();
    }

    // The selection is cleared first, so the value lands only on the listed IDs. Values set
    // earlier on other fixtures stay in the programmer.
    void setOn (std::initializer_list<int> ids, float value, const String& type)
    {
        programmer().clearSelection();
        selectAll (ids);
        programmer().setValue (value, type);
    }
};
} // namespace

TEST_F (GroupTest, ReadsIdTextSkippingRepeatsAndNonIds)
{
    struct Case { const char* text; juce::Array<int> ids; };
    // Repeats keep their first position; 0 and words are skipped; tabs, CR and LF separate IDs
    // like spaces; negative numbers, numbers beyond int range and exponent forms are skipped.
    // Empty text gives no IDs.
    const Case cases[] = {
        { "3 3 0 x 7", { 3, 7 } },
        { "\t5\r\n2  9 ", { 5, 2, 9 } },
        { "-4 99999999999 1e10 8", { 8 } },
        { "", {} },
    };
    for (const auto& c : cases)
    {
        // Tabs, CR and LF are written as JSON escapes, which the parser turns back into the real
        // characters.
        CGroup group (1, parse (String (R"({"name": "Front", "fixtureIDs": ")") + String (c.text).replace ("\t", "\\t").replace ("\r", "\\r").replace ("\n", "\\n") + "\"}"));
        EXPECT_EQ (c.ids, group.getFixtureIDs()) << c.text;
        EXPECT_EQ (String ("Front"), group.getName());
    }

    // A plain number instead of text is read as a single ID.
    CGroup numbers (1, parse (R"({"fixtureIDs": 12})"));
    EXPECT_EQ (juce::Array<int> ({ 12 }), numbers.getFixtureIDs());
}

TEST_F (GroupTest, WritesIdsInOrderAndReadsThemBack)
{
    CGroup group (2, parse (R"({"name": "Back", "fixtureIDs": "5 2 9"})"));
    const auto json = group.toJSON();
    // IDs are written in stored order (5 2 9), not sorted. A group built with only an ID writes an
    // empty name and an empty ID list.
    EXPECT_EQ (String (R"({"name": "Back", "fixtureIDs": "5 2 9"})"), juce::JSON::toString (json, true));
    EXPECT_EQ (group.getFixtureIDs(), CGroup (2, json).getFixtureIDs());
    EXPECT_EQ (String (R"({"name": "", "fixtureIDs": ""})"), juce::JSON::toString (CGroup (3).toJSON(), true));
}

TEST_F (GroupTest, RecordsTheSelectionInOrder)
{
    addFixtures ({ 1, 2, 3 });
    selectAll ({ 3, 1, 2 });
    // Fixture 2 is removed after being selected, so update records only 3 then 1, in selection
    // order.
    engine->removeFixture (2);

    CGroup group (1);
    engine->setChanged (false);
    group.update();
    EXPECT_EQ (juce::Array<int> ({ 3, 1 }), group.getFixtureIDs());
    // An update marks the engine changed even when the result is empty.
    EXPECT_TRUE (engine->isChanged());

    programmer().clearSelection();
    engine->setChanged (false);
    group.update();
    EXPECT_TRUE (group.getFixtureIDs().isEmpty());
    EXPECT_TRUE (engine->isChanged());
}

TEST_F (GroupTest, RecallAddsToTheSelectionWithOneMessage)
{
    addFixtures ({ 1, 2 });
    selectAll ({ 1 });
    takeMessages();

    CGroup group (1, parse (R"({"fixtureIDs": "2 1 7"})"));
    group.activate();
    // Recall adds its fixtures after the current selection, skips 1 (already selected) and 7 (not
    // in the engine), and sends a single "selection" message.
    EXPECT_EQ ((std::vector<int> { 1, 2 }), selection());
    EXPECT_EQ (juce::StringArray ("selection"), takeMessages());
}

TEST_F (GroupTest, EngineKeepsGroups)
{
    engine->addGroup (new CGroup (4, parse (R"({"name": "Wash", "fixtureIDs": "1"})")));
    ASSERT_NE (nullptr, engine->getGroup (4).get());
    EXPECT_EQ (String ("Wash"), engine->getGroup (4)->getName());
}

TEST_F (PresetTest, IdPacksCategoryAndSlot)
{
    struct Case { int slot, category, id; };
    // The ID is category × 65536 + slot, so slot 65535 of category 1 gives 131071. A slot of
    // 65536, a negative slot or category, or category 40000 all give 0.
    const Case cases[] = {
        { 5, 3, 3 * 65536 + 5 }, { 1, 99, 99 * 65536 + 1 }, { 65535, 1, 131071 },
        { 65536, 1, 0 }, { -1, 1, 0 }, { 1, -1, 0 }, { 1, 40000, 0 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (c.id, CPreset::packID (c.slot, c.category)) << c.slot << ", " << c.category;
        EXPECT_EQ (c.id, CPreset (c.slot, c.category, "P").getID()) << c.slot << ", " << c.category;
    }

    addFixtures ({ 1 });
    engine->addPreset (new CPreset (5, 3, "Red"));
    // Presets are looked up by slot and category.
    EXPECT_EQ (String ("Red"), engine->getPreset (5, 3)->getName());
}

TEST_F (PresetTest, RecordsTheProgrammersValuesOfItsCategory)
{
    addFixtures ({ 1, 2 });
    // Fixtures 1 and 2 get dimmer, 1 gets pan and 2 gets red, so each category sees a different
    // set of fixtures.
    setOn ({ 1, 2 }, 0.8f, "dimmer.dimmer");
    setOn ({ 1 }, 0.25f, "pos.pan");
    setOn ({ 2 }, 1.0f, "color.red");

    engine->setChanged (false);
    // Category 2 records only pan, from fixture 1. Constructing the preset records it at once and
    // marks the engine changed.
    CPreset position (1, 2, "Pos");
    EXPECT_TRUE (engine->isChanged());
    EXPECT_NE (nullptr, stored (position, 1, "pos.pan"));
    EXPECT_EQ (nullptr, stored (position, 1, "dimmer.dimmer"));
    EXPECT_EQ (nullptr, stored (position, 2, "color.red"));
    EXPECT_EQ (nullptr, stored (position, 2, "pos.pan"));

    // Category 99 records every programmer value, but nothing for a fixture that never had that
    // parameter.
    CPreset all (1, 99, "All");
    for (auto [id, type] : { std::pair (1, "dimmer.dimmer"), std::pair (1, "pos.pan"), std::pair (2, "dimmer.dimmer"), std::pair (2, "color.red") })
        EXPECT_NE (nullptr, stored (all, id, type)) << id << " " << type;
    EXPECT_EQ (nullptr, stored (all, 2, "pos.pan"));
    EXPECT_EQ (nullptr, stored (all, 1, "color.red"));
}

TEST_F (PresetTest, RecordedCopyDropsItsSource)
{
    addFixtures ({ 1 });
    programmer().setProgrammerTime (2.0f);
    setOn ({ 1 }, 0.6f, "dimmer.dimmer");

    // The recorded copy has no source, priority 0 and start value 0. It keeps the end value 0.6
    // and takes the programmer time of 2 seconds as both fades.
    CPreset preset (1, 1, "Half");
    const auto* change = stored (preset, 1, "dimmer.dimmer");
    ASSERT_NE (nullptr, change);
    EXPECT_EQ (String(), change->getSourceType());
    EXPECT_EQ (0, change->getSourceID());
    EXPECT_EQ (0, change->getPriority());
    EXPECT_EQ (0.0f, change->getStartValue());
    EXPECT_FLOAT_EQ (0.6f, change->getEndValue());
    EXPECT_FLOAT_EQ (2.0f, change->getFadeInTime());
    EXPECT_FLOAT_EQ (2.0f, change->getFadeOutTime());
}

TEST_F (PresetTest, ValuesBeneathOtherChangesAreNotRecorded)
{
    addFixtures ({ 1 });
    setOn ({ 1 }, 0.6f, "dimmer.dimmer");
    setOn ({ 1 }, 0.3f, "pos.pan");
    // A cue change at priority 100 sits above the programmer's dimmer, so the dimmer is not
    // recorded while pan is.
    auto* super = new CParameterValueChange (1.0f);
    super->setSourceType (CParameterValueChange::sourceCue);
    super->setPriority (100);
    engine->getFixture (1)->getParameterValue ("dimmer.dimmer")->addChange (super, false);

    CPreset preset (1, 99, "P");
    EXPECT_EQ (nullptr, stored (preset, 1, "dimmer.dimmer"));
    EXPECT_NE (nullptr, stored (preset, 1, "pos.pan"));
}

TEST_F (PresetTest, UpdateKeepsValuesOfFixturesNoLongerInTheProgrammer)
{
    addFixtures ({ 1, 2 });
    setOn ({ 1, 2 }, 0.5f, "dimmer.dimmer");
    CPreset preset (1, 1, "P");

    // Fixture 1 leaves the programmer and fixture 2 is set to 0.9. The update replaces only
    // fixture 2's value and keeps fixture 1's 0.5.
    programmer().releaseFixture (1);
    setOn ({ 2 }, 0.9f, "dimmer.dimmer");
    preset.update();
    EXPECT_FLOAT_EQ (0.5f, stored (preset, 1, "dimmer.dimmer")->getEndValue());
    EXPECT_FLOAT_EQ (0.9f, stored (preset, 2, "dimmer.dimmer")->getEndValue());

    // An empty programmer records nothing.
    programmer().releaseFixture (2);
    engine->setChanged (false);
    // With nothing in the programmer, the update changes no values and does not mark the engine
    // changed.
    preset.update();
    EXPECT_FALSE (engine->isChanged());
    EXPECT_FLOAT_EQ (0.9f, stored (preset, 2, "dimmer.dimmer")->getEndValue());
}

TEST_F (PresetTest, JSONRoundTripKeepsTheProjectKeyAsId)
{
    addFixtures ({ 1 });
    setOn ({ 1 }, 0.25f, "pos.pan");
    CPreset preset (7, 2, "Stage left");

    const auto json = preset.toJSON();
    const auto& properties = json.getDynamicObject()->getProperties();
    // The JSON holds exactly category, name and data, in that order. The ID is not stored; it
    // comes from the key passed to the constructor, here 12345.
    ASSERT_EQ (3, properties.size());
    EXPECT_EQ (String ("category"), properties.getName (0).toString());
    EXPECT_EQ (String ("name"), properties.getName (1).toString());
    EXPECT_EQ (String ("data"), properties.getName (2).toString());

    CPreset back (12345, json);
    EXPECT_EQ (12345, back.getID());
    EXPECT_EQ (2, back.getCategory());
    EXPECT_EQ (String ("Stage left"), back.getName());
    EXPECT_EQ (juce::JSON::toString (json), juce::JSON::toString (back.toJSON()));

    // A category of 1e10 is clamped to INT_MAX, and data that is not an object gives empty data.
    CPreset bad (1, parse (R"({"category": 1e10, "data": 5})"));
    EXPECT_EQ (INT_MAX, bad.getCategory());
    EXPECT_TRUE (bad.getData().isEmpty());
}

TEST_F (PresetTest, RecallReachesFixturesNotRecordedThroughTheProfile)
{
    addFixtures ({ 1, 2 });
    addFixtures ({ 5 }, ProgrammerRig::rgbw);
    setOn ({ 1 }, 0.4f, "pos.pan");
    setOn ({ 1 }, 1.0f, "color.red");
    auto* preset = new CPreset (3, 99, "Look");
    engine->addPreset (preset);

    programmer().releaseFixture (1);
    programmer().clearSelection();

    // Nothing selected: the fixtures it was recorded on.
    preset->activate();
    EXPECT_FLOAT_EQ (0.4f, target (1, "pos.pan"));
    EXPECT_EQ (String ("Look"), engine->getFixture (1)->getParameterValue ("pos.pan")->getDisplayText());
    programmer().releaseFixture (1);

    // Fixture 2 of the same profile and fixture 5 of another were never recorded: they take fixture 1's.
    selectAll ({ 2, 5 });
    takeMessages();
    // Fixtures 2 and 5 were never recorded, so they take fixture 1's values through their profiles
    // with a single "modified" message. Fixture 5's profile differs from fixture 1's; it takes
    // red, while its pan target reads -100.
    preset->activate();
    EXPECT_EQ (juce::StringArray ("modified"), takeMessages());
    EXPECT_FLOAT_EQ (0.4f, target (2, "pos.pan"));
    EXPECT_FLOAT_EQ (1.0f, target (2, "color.red"));
    EXPECT_FLOAT_EQ (1.0f, target (5, "color.red"));
    EXPECT_EQ (-100.0f, target (5, "pos.pan"));
    EXPECT_EQ (juce::Array<int> ({ 2, 5 }), programmer().getModifiedFixtureIDs());

    // On the lights: red at full on fixture 5's first channel.
    EXPECT_EQ (255, renderedByte (5, 1));
}
