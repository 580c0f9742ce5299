/*
 * Replays inputs that once broke the readers and checks the clamped or refused result each now
 * gets. Each test starts from a fresh engine. json parses a reproducer file through CJSONText and
 * records any parse error as a failure, while profile builds a CProfile straight from a file. The
 * open and saved helpers take a project through an emptied engine and back out, as the console's
 * own load and save would. The cases cover numbers beyond the int range, nesting depth, bytes that
 * are not UTF-8, refused profiles in a project, and a rig large enough that most of its fixtures
 * overlap.
 */
#include "CFixture.h"
#include "CJSONText.h"
#include "CParameterValueChange.h"
#include "CProjectFile.h"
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
        // A parse failure is recorded but the test goes on. The returned var is then void, so the
        // calling test fails on what it reads rather than stopping here.
        const auto result = CJSONText::parseFile (TestData::reproducer (name), value);
        EXPECT_TRUE (result.wasOk()) << name << ": " << result.getErrorMessage();
        return value;
    }

    static std::unique_ptr<CProfile> profile (const char* name)
    {
        const auto file = TestData::reproducer (name);
        // A missing file is named here. The profile is still built, so the expectations that
        // follow show how it reads.
        EXPECT_TRUE (file.existsAsFile()) << name;
        return std::make_unique<CProfile> (file, 1);
    }

    CEngine* engine = nullptr;
};
} // namespace

TEST_F (Reproducers, ProfileNumbersBeyondTheIntRangeAreClamped)
{
    // Both 1e10 and a 20-digit integer exceed int and are clamped to INT_MAX, not wrapped.
    EXPECT_EQ (INT_MAX, profile ("F1-profile-footprint-1e10.json")->getFootprint());
    EXPECT_EQ (INT_MAX, profile ("J1-json-integer-overflow.json")->getFootprint()) << "20 digits";

    const auto cells = profile ("F1-profile-cells-1e10.json");
    EXPECT_EQ (INT_MAX, cells->getNumCells());
    // The cell count is clamped to INT_MAX, yet cell 1 has no parameters. So the clamped count
    // does not imply any per-cell data.
    EXPECT_TRUE (cells->getParameters (1).isEmpty());

    const auto cellOfParameter = profile ("F1-parameter-cell-1e10.json");
    // A parameter naming a cell the profile lacks is listed with the common parameters at index 0,
    // while its own cell still reads the clamped INT_MAX.
    ASSERT_EQ (1, cellOfParameter->getParameters (0).size()) << "no such cell: a common parameter";
    EXPECT_EQ (INT_MAX, cellOfParameter->getParameters (0)[0].getCell());
}

TEST_F (Reproducers, DeeplyNestedProfilesAreRefusedWithAReason)
{
    for (auto* name : { "F3-profile-nested-20000.json", "J5-profile-nested-45000.json" })
    {
        const auto refused = profile (name);
        // A refused profile reads as footprint 0 with no JSON, and its read error names the depth
        // limit.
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
    // The universe read from the file is not in the range 1 to numUniverses. The check is written
    // on universe - 1 so that any clamped value fails it.
    EXPECT_FALSE (juce::isPositiveAndBelow (fixture->getUniverse() - 1, numUniverses)) << fixture->getUniverse();

    EngineRig::setDimmer (1, 255);
    engine->markDirty();
    engine->tick (1000);
    // With the dimmer at full, a fixture patched anywhere would put 255 in the image. Every byte
    // must stay 0.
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
    // INT_MIN against 1 and INT_MIN against INT_MAX are pairs whose difference does not fit in an
    // int. The expected results are the signs of a plain comparison.
    EXPECT_EQ (-1, CParameterValueChange::compareElements (lowest, normal)) << "the lowest priority stacks below";
    EXPECT_EQ (1, CParameterValueChange::compareElements (normal, lowest));
    EXPECT_EQ (1, CParameterValueChange::compareElements (highest, normal));
    EXPECT_EQ (-1, CParameterValueChange::compareElements (lowest, highest));
}

TEST_F (Reproducers, EffectUnitIDAndEndValueOutOfRangeReadSanely)
{
    CParameterValueChange withUnit (json ("F1-effectunit-id-1e10.json"));
    ASSERT_NE (nullptr, withUnit.getEffectUnit());
    // The unit id of 1e10 reads as 0.
    EXPECT_EQ (0, withUnit.getEffectUnit()->getUnitID()) << "an id no int holds names no unit; the effect numbers it anew";

    CParameterValueChange overflowing (json ("J1-json-exponent-overflow.json"));
    // An exponent too large for a float would read as infinity. The end value falls back to 0
    // instead.
    EXPECT_FLOAT_EQ (0.0f, overflowing.getEndValue()) << "infinity is no value: the field's default";
}

// The other half of F3: a kept value nested as deep as the reader allows must not be printed with one
// indent per level.
TEST_F (Reproducers, ProfileTextOfADeeplyNestedKeptValueGrowsOnlyWithItsLength)
{
    // maxNestingDepth - 1 brackets inside the enclosing object make the value exactly as deep as
    // the reader accepts.
    const auto deep = String::repeatedString ("[", CJSONText::maxNestingDepth - 1) + "1"
                      + String::repeatedString ("]", CJSONText::maxNestingDepth - 1);
    const String text = R"({"cookie": "tavlodmx-profile", "version": 3, "footprint": 1, "x": )" + deep + "}";
    CProfile kept (text, 1);
    ASSERT_EQ (1, kept.getFootprint()) << kept.getReadError();
    // With one indent per level the text would grow with the square of the depth. Less than twice
    // the input length shows it grows only linearly.
    EXPECT_LT (kept.getJSONText().length(), text.length() * 2);

    juce::var again;
    ASSERT_TRUE (CJSONText::parse (kept.getJSONText(), again).wasOk());
    // The compact text must parse back to the value the profile holds.
    EXPECT_EQ (juce::JSON::toString (kept.toJSON(), true), juce::JSON::toString (again, true)) << "the same value";

    // A profile of ordinary depth keeps its indented form.
    CProfile plain (CProfile::createTemplate ("Dimmer", "Acme"), 2);
    // Two spaces before "cookie" on its own line shows that ordinary profiles are still written
    // indented.
    EXPECT_TRUE (plain.getJSONText().contains ("\n  \"cookie\""));
}

namespace
{
// Opens a project as the console does: into an emptied engine.
juce::StringArray open (CEngine& engine, const juce::var& project)
{
    // Emptying first means only the project's own profiles and fixtures can satisfy its
    // references.
    engine.clearAll();
    engine.fromJSON (project);
    return engine.getLoadProblems();
}

juce::var saved (CEngine& engine)
{
    // Wrapping the new object in a var gives it an owner before toJSON fills it, and the returned
    // var keeps it alive.
    auto* project = new juce::DynamicObject();
    const juce::var keep (project);
    engine.toJSON (project, false);
    return keep;
}
} // namespace

TEST_F (Reproducers, ARefusedProfileIsListedWithItsFixturesAndNeverSavedAsNull)
{
    const auto original = json ("R1-profile-old-version-saved-as-null.json");
    struct Case { const char* what; const char* key; juce::var value; const char* reason; };
    // Each case makes the reader refuse profile 1 for a different reason, named by the last field.
    const Case cases[] = {
        { "old version", "version", "2.0", "version" },
        { "wrong cookie", "cookie", "someone-elses-profile", "cookie" },
        { "footprint 0", "footprint", 0, "footprint" },
    };
    for (const auto& c : cases)
    {
        // A round trip through text gives each case its own deep copy, so one case's edits never
        // reach the next.
        auto project = juce::JSON::parse (juce::JSON::toString (original));
        // The version is set to 3.0 first, so only the case's own field can cause the refusal.
        project["profiles"]["1"].getDynamicObject()->setProperty ("version", "3.0");
        project["profiles"]["1"].getDynamicObject()->setProperty (c.key, c.value);

        const auto problems = open (*engine, project);
        EXPECT_EQ (nullptr, engine->getProfile (1).get()) << c.what;
        EXPECT_EQ (nullptr, engine->getFixture (1).get()) << c.what;
        // Exactly two problems are expected: the refused profile, and the fixture that used it and
        // is dropped with it.
        ASSERT_EQ (2, problems.size()) << c.what << ": " << problems.joinIntoString (" | ");
        EXPECT_TRUE (problems[0].startsWith ("\"profiles\" entry \"1\"") && problems[0].contains (c.reason))
            << c.what << ": " << problems[0];
        EXPECT_TRUE (problems[1].startsWith ("\"fixtures\" entry \"1\"")) << c.what << ": " << problems[1];

        const auto written = juce::JSON::toString (saved (*engine));
        // The refused profile leaves no null entry behind in the saved project.
        EXPECT_FALSE (written.contains ("null")) << c.what << ": " << written;
    }

    // The same file with a profile the reader takes: everything loads and saves again.
    auto good = juce::JSON::parse (juce::JSON::toString (original));
    good["profiles"]["1"].getDynamicObject()->setProperty ("version", "3.0");
    EXPECT_TRUE (open (*engine, good).isEmpty());
    EXPECT_NE (nullptr, engine->getFixture (1).get());
    // The saved profile keeps footprint 1, showing that the accepted profile is written out in
    // full.
    EXPECT_EQ (1, saved (*engine)["profiles"]["1"]["footprint"].operator int());
}

TEST_F (Reproducers, ANumberWithTwoExponentsIsRefusedByTheGuard)
{
    juce::var value;
    const auto result = CJSONText::parseFile (TestData::reproducer ("J1b-cjsontext-number-two-exponents.json"), value);
    // The reader reports the number as not a number and leaves the value void instead of keeping a
    // partial one.
    EXPECT_TRUE (result.failed());
    EXPECT_TRUE (result.getErrorMessage().contains ("not a number")) << result.getErrorMessage();
    EXPECT_TRUE (value.isVoid());
}

TEST_F (Reproducers, ALongNumberThatEndsTheFileIsReadWithinIt)
{
    juce::var value;
    const auto result = CJSONText::parseFile (TestData::reproducer ("json-long-number-ends-the-text.json"), value);
    EXPECT_EQ (String ("1:21: error: Expected ',' or ']'"), result.getErrorMessage());
    EXPECT_TRUE (value.isVoid());
}

// A reply of a web service, or any text handed over as a juce::String, can be bytes that are not UTF-8: they
// are checked before the reader sees them, and the broken character becomes U+FFFD.
TEST_F (Reproducers, TextThatIsNotUTF8HandedOverAsAStringIsRepairedNotOverread)
{
    const auto bytes = TestData::bytesOf (TestData::reproducer ("invalid-utf8-version-string.json"));
    ASSERT_GT (bytes.getSize(), 0u);
    // fromUTF8 replaces the broken byte before CJSONText sees the text.
    const auto text = String::fromUTF8 (static_cast<const char*> (bytes.getData()), (int) bytes.getSize());
    juce::var value;
    ASSERT_TRUE (CJSONText::parse (text, value).wasOk());
    EXPECT_EQ (String::fromUTF8 ("\xef\xbf\xbd"), value["version"].toString());

    juce::var project;
    // The header check reads the repaired version string as a newer version, refuses the file, and
    // leaves the project void.
    const auto header = CProjectFile::parse (text, project);
    EXPECT_TRUE (header.failed());
    EXPECT_TRUE (header.getErrorMessage().contains ("newer version")) << header.getErrorMessage();
    EXPECT_TRUE (project.isVoid());
}

// The file the review used: 16,000 one-channel fixtures over 8 universes, so that everything beyond the
// first 4,096 overlaps them. The load time itself is measured by BM_ProjectLoadFixtures.
TEST_F (Reproducers, ALargeRigLoadsWithItsPatchBuiltOnce)
{
    juce::MemoryOutputStream text;
    text << "{\"master\": 1, \"profiles\": {\"1\": {\"cookie\": \"tavlodmx-profile\", \"version\": \"3.0\", \"footprint\": 1, "
            "\"parameters\": [{\"type\": \"dimmer.dimmer\", \"channel\": 1, \"default\": 1}]}}, \"fixtures\": {";
    // Fixture i goes to universe 1 + ((i - 1) / 512) % 8 at address 1 + (i - 1) % 512. For
    // example, i = 4096 gives universe 8 at address 512, and i = 4097 wraps to universe 1 at
    // address 1, on top of fixture 1.
    for (int i = 1; i <= 16000; ++i)
        text << (i > 1 ? ", " : "") << "\"" << i << "\": {\"profile\": 1, \"universe\": " << 1 + ((i - 1) / 512) % 8
             << ", \"address\": " << 1 + (i - 1) % 512 << "}";
    text << "}}";

    juce::var project;
    ASSERT_TRUE (CJSONText::parse (text.toString(), project).wasOk());
    EXPECT_TRUE (open (*engine, project).isEmpty());
    EXPECT_EQ (16000, engine->getFixtures().size());

    for (int u = 0; u < numUniverses; ++u)
        EXPECT_EQ (numChannelsPerUniverse, engine->getPatchBits (u).countNumberOfSetBits()) << "universe " << u + 1;
    EXPECT_FALSE (engine->getFixture (4096)->hasAddressConflict());
    // Where fixtures overlap, the lower id keeps the channels, so every fixture from 4097 up is
    // marked as a conflict.
    EXPECT_TRUE (engine->getFixture (4097)->hasAddressConflict()) << "lower ids keep their channels";
    EXPECT_TRUE (engine->getFixture (16000)->hasAddressConflict());

    // Every first fixture renders its default of full.
    engine->tick (1000);
    // The first and last image bytes belong to fixtures 1 and 4096, each rendering its default of
    // 1 as 255.
    EXPECT_EQ (255, engine->getDMXImage()[0]);
    EXPECT_EQ (255, engine->getDMXImage()[dmxImageSize - 1]);
}
