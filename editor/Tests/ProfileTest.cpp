/*
 * Checks reading and writing of fixture profiles. fromJSON accepts a profile only with the exact
 * cookie, a version from 3 up to but not including 4, and a positive footprint; a refused read
 * leaves the profile exactly as it was. Parameters go into per-cell lists or the common list, keys
 * the profile does not use are kept for toJSON, getJSONText rounds numbers for display, and
 * createTemplate writes a new profile. Each test gets a temporary folder for files, deleted again
 * in TearDown.
 */
#include "CProfile.h"
#include "ValueTestSupport.h"

#include "TestHelpers.h"

#include <gtest/gtest.h>

using juce::String;
using ValueTestSupport::parse;
using ValueTestSupport::profileJSON;

namespace
{
class ProfileTest : public ValueTestSupport::EngineTest
{
protected:
    // Uses EXPECT rather than ASSERT, so a failed write is reported and the test goes on with the
    // file as it is.
    juce::File writeFile (const String& fileName, const String& text)
    {
        auto file = folder.getChildFile (fileName);
        EXPECT_TRUE (file.replaceWithText (text));
        return file;
    }

    juce::File folder;

    void SetUp() override
    {
        EngineTest::SetUp();
        folder = TestHelpers::makeTemporaryFolder ("tavlo-profiles");
        ASSERT_TRUE (folder.isDirectory());
    }

    void TearDown() override
    {
        folder.deleteRecursively();
        EngineTest::TearDown();
    }
};

// Nine channels and two cells. Entries sit in cells 1 and 2, beyond the cell count (3), in a
// negative cell, in no cell, and one has no channel, so each rule for sorting into lists has an
// entry.
const char* const barProfile = R"({
  "cookie": "tavlodmx-profile",
  "version": "3.0",
  "id": "0123456789abcdef0123456789abcdef",
  "author": "someone",
  "brand": "Acme",
  "model": "Bar 4",
  "footprint": 9,
  "cells": 2,
  "custom": {"note": "kept", "list": [1, 2.5]},
  "parameters": [
    {"type": "dimmer.dimmer", "name": "Dimmer", "channel": 1},
    {"type": "color.red", "name": "Red 1", "channel": 2, "cell": 1},
    {"type": "color.red", "name": "Red 2", "channel": 3, "cell": 2},
    {"type": "color.green", "name": "Stray", "channel": 4, "cell": 3},
    {"type": "color.blue", "name": "Negative", "channel": 5, "cell": -1},
    {"type": "pos.pan", "name": "No channel"},
    {"type": "color.red", "name": "Red A", "channel": 6},
    {"type": "color.red", "name": "Red B", "channel": 7}
  ]
})";

juce::StringArray namesOf (const juce::Array<CParameter>& parameters)
{
    juce::StringArray names;
    for (const auto& p : parameters)
        names.add (p.getName());
    return names;
}
} // namespace

TEST_F (ProfileTest, HeaderRulesForCookieAndVersion)
{
    struct Case { const char* header; bool accepted; };
    // The version may be a string or a number but its major part must be 3. The cookie is compared
    // with case, and both keys are required.
    const Case cases[] = {
        { R"("cookie": "tavlodmx-profile", "version": "3")",     true },
        { R"("cookie": "tavlodmx-profile", "version": "3.0")",   true },
        { R"("cookie": "tavlodmx-profile", "version": "3.99")",  true },
        { R"("cookie": "tavlodmx-profile", "version": 3.5)",     true },
        { R"("cookie": "tavlodmx-profile", "version": "4")",     false },
        { R"("cookie": "tavlodmx-profile", "version": "4.0")",   false },
        { R"("cookie": "tavlodmx-profile", "version": "2.99")",  false },
        { R"("cookie": "tavlodmx-profile")",                     false },
        { R"("cookie": "tavlodmx-profile", "version": "three")", false },
        { R"("cookie": "TavloDMX-Profile", "version": "3.0")",   false },
        { R"("cookie": "tavlodmx", "version": "3.0")",           false },
        { R"("version": "3.0")",                                 false },
    };

    for (const auto& c : cases)
    {
        CProfile profile;
        // Each header gets a footprint of 2 and an empty parameter list; the footprint reads 0
        // whenever the header is refused.
        const bool read = profile.fromJSON (parse (String ("{") + c.header + R"(, "footprint": 2, "parameters": []})"));
        EXPECT_EQ (c.accepted, read) << c.header;
        EXPECT_EQ (c.accepted ? 2 : 0, profile.getFootprint()) << c.header;
    }

    CProfile profile;
    // An array and a void value are refused, as they are not objects.
    EXPECT_FALSE (profile.fromJSON (parse ("[1, 2]")));
    EXPECT_FALSE (profile.fromJSON (juce::var()));
}

TEST_F (ProfileTest, ParametersGoToTheirCellLists)
{
    CProfile profile (writeFile ("bar.json", barProfile), 4);
    ASSERT_EQ (9, profile.getFootprint());
    EXPECT_EQ (4, profile.getID());
    EXPECT_EQ (String ("Bar 4"), profile.getModel());

    // Cells 0, -1 and beyond the cell count are common; entries without a channel are dropped.
    EXPECT_EQ (juce::StringArray ({ "Dimmer", "Stray", "Negative", "Red A", "Red B" }), namesOf (profile.getParameters (0)));
    EXPECT_EQ (juce::StringArray ({ "Red 1" }), namesOf (profile.getParameters (1)));
    EXPECT_EQ (juce::StringArray ({ "Red 2" }), namesOf (profile.getParameters (2)));
    // Cell 3 has no list of its own, since its entries were moved to the common list.
    EXPECT_TRUE (profile.getParameters (3).isEmpty());
    EXPECT_TRUE (profile.getParameters (-1).isEmpty());

    EXPECT_TRUE (profile.hasParameter ("color.red"));
    EXPECT_TRUE (profile.hasParameter ("color.green"));
    EXPECT_FALSE (profile.hasParameter ("pos.pan"));
}

TEST_F (ProfileTest, WithoutCellsEveryParameterIsCommon)
{
    CProfile profile;
    // Without a "cells" key, cell numbers are ignored and everything is common.
    ASSERT_TRUE (profile.fromJSON (profileJSON (3, R"([{"name": "A", "channel": 1, "cell": 1},
                                                      {"name": "B", "channel": 2, "cell": 2}])")));
    EXPECT_EQ (juce::StringArray ({ "A", "B" }), namesOf (profile.getParameters (0)));
    EXPECT_TRUE (profile.getParameters (1).isEmpty());

    // Huge cell numbers cost nothing and still find their parameters.
    ASSERT_TRUE (profile.fromJSON (profileJSON (3, R"([{"name": "A", "channel": 1, "cell": 2},
                                                      {"name": "B", "channel": 2, "cell": 1999999999}])",
                                                R"("cells": 2000000000)")));
    EXPECT_EQ (juce::StringArray ({ "A" }), namesOf (profile.getParameters (2)));
    EXPECT_EQ (juce::StringArray ({ "B" }), namesOf (profile.getParameters (1999999999)));
    EXPECT_TRUE (profile.getParameters (1999999998).isEmpty());
    // Both entries now have cells within the count, so the common list is empty.
    EXPECT_TRUE (profile.getParameters (0).isEmpty());
}

TEST_F (ProfileTest, ParametersThatAreNotAnArrayGiveNone)
{
    // null, a single object and a string are refused as parameter lists without refusing the
    // profile: the footprint is still read.
    for (const char* parameters : { "null", R"({"type": "dimmer.dimmer", "channel": 1})", "\"text\"" })
    {
        CProfile profile;
        ASSERT_TRUE (profile.fromJSON (profileJSON (4, parameters))) << parameters;
        EXPECT_EQ (4, profile.getFootprint());
        EXPECT_TRUE (profile.getParameters (0).isEmpty()) << parameters;
    }

    CProfile missing;
    // A profile with no "parameters" key at all is still accepted.
    EXPECT_TRUE (missing.fromJSON (parse (R"({"cookie": "tavlodmx-profile", "version": 3, "footprint": 1})")));
}

TEST_F (ProfileTest, UnknownKeysSurviveReadAndSave)
{
    CProfile profile (writeFile ("bar.json", barProfile), 1);
    auto saved = profile.toJSON();

    EXPECT_EQ (String ("0123456789abcdef0123456789abcdef"), saved["id"].toString());
    EXPECT_EQ (String ("someone"), saved["author"].toString());
    EXPECT_EQ (String ("kept"), saved["custom"]["note"].toString());

    // Saved as text and read back, the value is the same as the file's.
    const auto again = writeFile ("again.json", juce::JSON::toString (saved));
    // Comparing JSON text checks that keys, their order and their values all survive the save.
    EXPECT_EQ (juce::JSON::toString (parse (barProfile)), juce::JSON::toString (juce::JSON::parse (again)));

    const CProfile reloaded (again, 2);
    EXPECT_EQ (9, reloaded.getFootprint());
    EXPECT_EQ (5, reloaded.getParameters (0).size());
}

TEST_F (ProfileTest, NameIsBrandAndModel)
{
    CProfile profile;
    ASSERT_TRUE (profile.fromJSON (parse (R"({"cookie": "tavlodmx-profile", "version": 3, "model": "Spot", "footprint": 1})")));
    // The name is brand + ": " + model, so a missing brand leaves a leading ": ". The profile made
    // by profileJSON is named "Acme: Par".
    EXPECT_EQ (String (": Spot"), profile.getName());

    ASSERT_TRUE (profile.fromJSON (profileJSON (1, "[]")));
    EXPECT_EQ (String ("Acme: Par"), profile.getName());
}

TEST_F (ProfileTest, FailedReadLeavesTheProfileAsItWas)
{
    CProfile profile (writeFile ("bar.json", barProfile), 3);
    ASSERT_EQ (9, profile.getFootprint());
    const auto before = juce::JSON::toString (profile.toJSON());

    // The four refusals are a wrong cookie, version 5, footprint 0 and a missing footprint.
    const char* const broken[] = {
        R"({"cookie": "nope", "version": "3.0", "footprint": 2, "brand": "Other"})",
        R"({"cookie": "tavlodmx-profile", "version": "5.0", "footprint": 2, "brand": "Other"})",
        R"({"cookie": "tavlodmx-profile", "version": "3.0", "footprint": 0, "brand": "Other", "parameters": []})",
        R"({"cookie": "tavlodmx-profile", "version": "3.0", "brand": "Other"})",
    };

    for (const char* json : broken)
    {
        EXPECT_FALSE (profile.fromJSON (parse (json))) << json;
        EXPECT_EQ (9, profile.getFootprint()) << json;
        EXPECT_EQ (String ("Acme: Bar 4"), profile.getName()) << json;
        EXPECT_EQ (5, profile.getParameters (0).size()) << json;
        EXPECT_EQ (1, profile.getParameters (2).size()) << json;
        // The saved JSON is compared too, so a refused read must not overwrite even the kept
        // unknown keys.
        EXPECT_EQ (before, juce::JSON::toString (profile.toJSON())) << json;
    }
}

TEST_F (ProfileTest, BrokenFilesGiveAnEmptyProfile)
{
    // Truncated JSON gives footprint 0 and nothing to save.
    CProfile malformed (writeFile ("broken.json", "{\"cookie\": \"tavlodmx-profile\", \"version\": "), 7);
    EXPECT_EQ (0, malformed.getFootprint());
    EXPECT_TRUE (malformed.toJSON().isVoid());

    const CProfile missing (folder.getChildFile ("absent.json"), 8);
    EXPECT_EQ (0, missing.getFootprint());

    // Text that does not parse leaves the id at 0 as well.
    CProfile text (String ("{ not json"), 9);
    EXPECT_EQ (0, text.getID());
    EXPECT_EQ (0, text.getFootprint());

    CProfile good (String (barProfile), 9);
    EXPECT_EQ (9, good.getID());
    EXPECT_EQ (9, good.getFootprint());
}

TEST_F (ProfileTest, JSONTextRoundsNumbersToFourDecimals)
{
    CProfile profile;
    ASSERT_TRUE (profile.fromJSON (profileJSON (2, R"([{"type": "dimmer.dimmer", "channel": 1, "default": 0.501960784}])",
                                                R"("weight": 12.345678, "count": 3, "huge": 1e305)")));
    const auto text = profile.getJSONText();
    // 0.501960784 becomes 0.5020 at four decimals, written as 0.502, and 12.345678 becomes
    // 12.3457. The integer 3 stays 3.
    EXPECT_TRUE (text.contains ("\"default\": 0.502")) << text;
    EXPECT_TRUE (text.contains ("\"weight\": 12.3457")) << text;
    EXPECT_TRUE (text.contains ("\"count\": 3")) << text;
    EXPECT_DOUBLE_EQ (1e305, (double) parse (text)["huge"]) << "too large to scale, kept as it is";
    EXPECT_TRUE (text.contains ("\n")) << "multi-line";

    // The kept value itself is not rounded.
    EXPECT_DOUBLE_EQ (12.345678, (double) profile.toJSON()["weight"]);
}

TEST_F (ProfileTest, TemplateIsValidJSONWhateverTheNames)
{
    // Quotes, a backslash and an apostrophe in the names must come out escaped, or the template
    // would not parse.
    const String model ("Spot \"Pro\" \\ 2");
    const String brand ("Bob's \"best\"");
    const auto text = CProfile::createTemplate (model, brand);

    const auto value = parse (text);
    ASSERT_TRUE (value.isObject()) << text;
    EXPECT_EQ (model, value["model"].toString());
    EXPECT_EQ (brand, value["brand"].toString());
    EXPECT_EQ (String ("3.0"), value["version"].toString());
    EXPECT_TRUE (value["version"].isString());
    // The author is the logged-on user's name.
    EXPECT_EQ (juce::SystemStats::getLogonName(), value["author"].toString());
    EXPECT_EQ (1, (int) value["footprint"]);

    const auto id = value["id"].toString();
    // 32 lowercase hex digits without dashes.
    EXPECT_EQ (32, id.length());
    EXPECT_TRUE (id.containsOnly ("0123456789abcdef")) << id;
    EXPECT_EQ ('4', id[12]) << "a random (version 4) UUID";
    // Two templates built from the same names must get different IDs.
    EXPECT_NE (id, parse (CProfile::createTemplate (model, brand))["id"].toString());

    const auto keys = value.getDynamicObject()->getProperties();
    const juce::StringArray order { "cookie", "version", "id", "brand", "model", "author", "footprint", "parameters" };
    // Properties are compared by position, so key order in the template is part of what is
    // checked.
    ASSERT_EQ (order.size(), keys.size());
    for (int i = 0; i < order.size(); ++i)
        EXPECT_EQ (order[i], keys.getName (i).toString());

    // Lines end in CRLF, with two-space indentation, and no bare LF may be left once the CRLFs are
    // removed.
    EXPECT_TRUE (text.startsWith ("{\r\n  \"cookie\": \"tavlodmx-profile\",\r\n")) << text;
    EXPECT_TRUE (text.endsWith ("\r\n}")) << text;
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));

    // The template loads as a valid profile with footprint 1 and one common dimmer parameter named
    // "dimmer" on channel 1.
    CProfile profile (text, 5);
    EXPECT_EQ (5, profile.getID());
    ASSERT_EQ (1, profile.getFootprint());
    EXPECT_EQ (brand + ": " + model, profile.getName());
    const auto parameters = profile.getParameters (0);
    ASSERT_EQ (1, parameters.size());
    EXPECT_EQ (String ("dimmer.dimmer"), parameters[0].getType());
    EXPECT_EQ (String ("dimmer"), parameters[0].getName());
    EXPECT_EQ (1, parameters[0].getChannel().getCoarse());
}
