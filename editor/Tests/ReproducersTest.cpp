#include "CFixture.h"
#include "CJSONText.h"
#include "CParameterValueChange.h"
#include "CProfile.h"
#include "EngineRig.h"
#include "TestData.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <climits>

using juce::String;

// Each input of data/reproducers (see its README) once ended in undefined behaviour, a crash, a hang or
// memory without bound. The settings files are covered by SettingsTest; every file also runs through
// every fuzz harness in the fuzz replay tests.
namespace
{
class Reproducers : public ::testing::Test
{
protected:
    void SetUp() override { engine = EngineRig::freshEngine(); }
    void TearDown() override { CEngine::deleteInstance(); }

    static juce::var json (const char* name)
    {
        juce::var value;
        const auto result = CJSONText::parseFile (TestData::reproducer (name), value);
        EXPECT_TRUE (result.wasOk()) << name << ": " << result.getErrorMessage();
        return value;
    }

    static std::unique_ptr<CProfile> profile (const char* name)
    {
        const auto file = TestData::reproducer (name);
        EXPECT_TRUE (file.existsAsFile()) << name;
        return std::make_unique<CProfile> (file, 1);
    }

    CEngine* engine = nullptr;
};
} // namespace

TEST_F (Reproducers, ProfileNumbersBeyondTheIntRangeAreClamped)
{
    EXPECT_EQ (INT_MAX, profile ("F1-profile-footprint-1e10.json")->getFootprint());
    EXPECT_EQ (INT_MAX, profile ("J1-json-integer-overflow.json")->getFootprint()) << "20 digits";

    const auto cells = profile ("F1-profile-cells-1e10.json");
    EXPECT_EQ (INT_MAX, cells->getNumCells());
    EXPECT_TRUE (cells->getParameters (1).isEmpty());

    const auto cellOfParameter = profile ("F1-parameter-cell-1e10.json");
    ASSERT_EQ (1, cellOfParameter->getParameters (0).size()) << "no such cell: a common parameter";
    EXPECT_EQ (INT_MAX, cellOfParameter->getParameters (0)[0].getCell());
}

TEST_F (Reproducers, DeeplyNestedProfilesAreRefusedWithAReason)
{
    for (auto* name : { "F3-profile-nested-20000.json", "J5-profile-nested-45000.json" })
    {
        const auto refused = profile (name);
        EXPECT_EQ (0, refused->getFootprint()) << name;
        EXPECT_TRUE (refused->toJSON().isVoid()) << name;
        EXPECT_TRUE (refused->getReadError().contains ("nested deeper than")) << name << ": " << refused->getReadError();
    }
}

TEST_F (Reproducers, FixtureUniverseBeyondTheIntRangeIsNotPatched)
{
    const int profileID = EngineRig::addProfile (1);
    ASSERT_EQ (1, profileID);
    engine->addFixture (new CFixture (1, json ("F1-fixture-universe-1e10.json")));
    auto fixture = engine->getFixture (1);
    ASSERT_NE (nullptr, fixture.get());
    EXPECT_FALSE (juce::isPositiveAndBelow (fixture->getUniverse() - 1, numUniverses)) << fixture->getUniverse();

    EngineRig::setDimmer (1, 255);
    engine->markDirty();
    engine->tick (1000);
    for (int i = 0; i < dmxImageSize; ++i)
        ASSERT_EQ (0, engine->getDMXImage()[i]) << "byte " << i;
}

TEST_F (Reproducers, ChangePrioritiesAtTheEndsOfTheIntRangeStackInOrder)
{
    CParameterValueChange highest (json ("F1-change-priority-1e10.json"));
    CParameterValueChange lowest (json ("F2-change-priority-intmin.json"));
    CParameterValueChange normal (0.5f);
    normal.setPriority (1);
    EXPECT_EQ (INT_MAX, highest.getPriority());
    EXPECT_EQ (INT_MIN, lowest.getPriority());

    for (auto* change : { &highest, &lowest, &normal })
        change->stamp();
    EXPECT_EQ (-1, CParameterValueChange::compareElements (lowest, normal)) << "the lowest priority stacks below";
    EXPECT_EQ (1, CParameterValueChange::compareElements (normal, lowest));
    EXPECT_EQ (1, CParameterValueChange::compareElements (highest, normal));
    EXPECT_EQ (-1, CParameterValueChange::compareElements (lowest, highest));
}

TEST_F (Reproducers, EffectUnitIDAndEndValueOutOfRangeReadSanely)
{
    CParameterValueChange withUnit (json ("F1-effectunit-id-1e10.json"));
    ASSERT_NE (nullptr, withUnit.getEffectUnit());
    EXPECT_EQ (0, withUnit.getEffectUnit()->getUnitID()) << "an id no int holds names no unit; the effect numbers it anew";

    CParameterValueChange overflowing (json ("J1-json-exponent-overflow.json"));
    EXPECT_FLOAT_EQ (0.0f, overflowing.getEndValue()) << "infinity is no value: the field's default";
}

// The other half of F3: a kept value nested as deep as the reader allows must not be printed with one
// indent per level.
TEST_F (Reproducers, ProfileTextOfADeeplyNestedKeptValueGrowsOnlyWithItsLength)
{
    const auto deep = String::repeatedString ("[", CJSONText::maxNestingDepth - 1) + "1"
                      + String::repeatedString ("]", CJSONText::maxNestingDepth - 1);
    const String text = R"({"cookie": "tavlodmx-profile", "version": 3, "footprint": 1, "x": )" + deep + "}";
    CProfile kept (text, 1);
    ASSERT_EQ (1, kept.getFootprint()) << kept.getReadError();
    EXPECT_LT (kept.getJSONText().length(), text.length() * 2);

    juce::var again;
    ASSERT_TRUE (CJSONText::parse (kept.getJSONText(), again).wasOk());
    EXPECT_EQ (juce::JSON::toString (kept.toJSON(), true), juce::JSON::toString (again, true)) << "the same value";

    // A profile of ordinary depth keeps its indented form.
    CProfile plain (CProfile::createTemplate ("Dimmer", "Acme"), 2);
    EXPECT_TRUE (plain.getJSONText().contains ("\n  \"cookie\""));
}
