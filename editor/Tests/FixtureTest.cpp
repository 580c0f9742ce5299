/*
 * Tests how a CFixture turns the parameter values built from its profile into bytes of the DMX
 * image, and how its patch, cells, JSON, display colour and sorting behave. The test class adds
 * profiles to the engine by ID from JSON made by profileJSON. It renders a single fixture into a
 * zeroed image at a given time and sets values as programmer changes. Some tests render a lone
 * fixture directly, others add it to the engine and read the engine's image after a tick, and one
 * test edits fixtures while a render thread ticks the engine.
 */
#include "CFixture.h"
#include "CFixtureSorter.h"
#include "CProfile.h"
#include "ValueTestSupport.h"
#include "RenderThreadTicker.h"

#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using juce::String;
using ValueTestSupport::parse;
using ValueTestSupport::profileJSON;

namespace
{
// Fixed start time in milliseconds for rendering and ticks; fade timings are measured from it.
constexpr juce::int64 t0 = 1700000000000;

class FixtureTest : public ValueTestSupport::EngineTest
{
protected:
    // The footprint check catches JSON that the profile reads differently from what the test
    // meant. The ID is returned so that a call can be used as an argument.
    int addProfile (int id, int footprint, const String& parameters, const String& extra = {})
    {
        auto* profile = new CProfile (profileJSON (footprint, parameters, extra), id);
        EXPECT_EQ (footprint, profile->getFootprint());
        engine->addProfile (profile);
        return id;
    }

    // A fresh zeroed image on every call, so any nonzero byte was written by this fixture at this
    // time.
    std::vector<juce::uint8> renderImage (CFixture& fixture, juce::int64 nowMs = t0)
    {
        std::vector<juce::uint8> image ((size_t) dmxImageSize, 0);
        fixture.writeDMX (image.data(), nowMs);
        return image;
    }

    // Adds a programmer change with programmer priority. The ASSERT returns early when the fixture
    // has no value of that type.
    static void set (CFixture& fixture, const String& type, float endValue)
    {
        auto* value = fixture.getParameterValue (type).get();
        ASSERT_NE (nullptr, value) << type;
        auto* change = new CParameterValueChange (endValue);
        change->setSourceType (CParameterValueChange::sourceProgrammer);
        change->setPriority (CParameterValueChange::programmerPriority);
        value->addChange (change, false);
    }
};

// Red, green and blue on channels 1 to 3, shared by several profiles.
const char* const rgbParameters = R"([{"type": "color.red", "channel": 1}, {"type": "color.green", "channel": 2},
                                      {"type": "color.blue", "channel": 3}])";
} // namespace

TEST_F (FixtureTest, DMXBytesOfOneParameter)
{
    constexpr float none = -2.0f; // no change: the default shows
    struct Case { const char* name; const char* parameter; int footprint; float value; bool invert; std::vector<int> bytes; };
    // At 8 bits a value is scaled by 255 and rounded, so 0.5 gives 128. At 16 bits the coarse byte
    // is the floor of value times 255 and the fine byte rounds the remainder times 255: 0.25 gives
    // 63.75, so 63 and 191. Defaults above 1 are read in DMX units: 32896 / 257 = 128. Inversion
    // applies to pan and tilt only: 1 - 0.2 = 0.8, which gives 204. Each list has one byte more
    // than the footprint, and that byte checks that nothing is written past it.
    const Case cases[] = {
        { "8-bit half rounds up",       R"({"type": "color.red", "channel": 1})",                  1, 0.5f,  false, { 128, 0 } },
        { "16-bit: coarse floor, fine round", R"({"type": "color.red", "channel": "1,2"})",        2, 0.5f,  false, { 127, 128, 0 } },
        { "16-bit full",                R"({"type": "color.red", "channel": "1,2"})",              2, 1.0f,  false, { 255, 0, 0 } },
        { "16-bit fine first",          R"({"type": "color.red", "channel": "2,1"})",              2, 0.25f, false, { 191, 63, 0 } },
        { "default as a DMX value",     R"({"type": "color.red", "channel": 1, "default": 128})",  1, none,  false, { 128, 0 } },
        { "16-bit default",             R"({"type": "color.red", "channel": "1,2", "default": 0.25})", 2, none, false, { 63, 191, 0 } },
        { "16-bit default in DMX units", R"({"type": "color.red", "channel": "1,2", "default": 32896})", 2, none, false, { 128, 0, 0 } },
        { "above 1",                    R"({"type": "color.red", "channel": 1})",                  1, 1.5f,  false, { 255, 0 } },
        { "negative default",           R"({"type": "color.red", "channel": 1, "default": -0.3})", 1, none,  false, { 0, 0 } },
        { "pan inverted",               R"({"type": "pos.pan", "channel": 1})",                    1, 0.2f,  true,  { 204, 0 } },
        { "tilt inverted, 16-bit",      R"({"type": "pos.tilt", "channel": "1,2"})",               2, 0.25f, true,  { 191, 64, 0 } },
        { "inversion leaves colour",    R"({"type": "color.red", "channel": 1})",                  1, 0.2f,  true,  { 51, 0 } },
        { "coarse past the footprint",  R"({"type": "color.red", "channel": 3})",                  2, 1.0f,  false, { 0, 0, 0 } },
        { "fine past the footprint",    R"({"type": "color.red", "channel": "1,2"})",              1, 0.5f,  false, { 128, 0 } },
        { "third of four channels",     R"({"type": "color.red", "channel": 3})",                  4, 1.0f,  false, { 0, 0, 255, 0, 0 } },
    };

    int id = 0;
    for (const auto& c : cases)
    {
        ++id;
        addProfile (id, c.footprint, String ("[") + c.parameter + "]");
        // Each case gets its own profile, with the fixture ID equal to the profile ID, patched at
        // universe 1, address 1.
        CFixture fixture (id, id, 1, 1);
        fixture.panInvert = c.invert;
        fixture.tiltInvert = c.invert;
        // The cases give the parameter as raw JSON, so its type is read back from a throwaway
        // profile parsed from the same text.
        const auto type = CProfile (profileJSON (c.footprint, String ("[") + c.parameter + "]"), 0).getParameters (0)[0].getType();
        if (c.value != none)
            set (fixture, type, c.value);

        const auto image = renderImage (fixture);
        // When the fine channel lies past the footprint, the coarse byte is rounded as an 8-bit
        // value, giving 128 instead of the 127 of the full 16-bit case.
        for (size_t i = 0; i < c.bytes.size(); ++i)
            EXPECT_EQ (c.bytes[i], image[i]) << c.name << ", byte " << i;

        // The value field is taken before inversion and the output limits.
        if (c.value != none)
        {
            EXPECT_FLOAT_EQ (c.value, fixture.getParameterValue (type)->getValue()) << c.name;
        }
    }
}

TEST_F (FixtureTest, RealProfileFileLandsAtUniverseThreeAddressHundredAndOne)
{
    auto folder = TestHelpers::makeTemporaryFolder ("tavlo-fixture");
    ASSERT_TRUE (folder.isDirectory());
    const auto file = folder.getChildFile ("wash.json");
    ASSERT_TRUE (file.replaceWithText (R"({
      "cookie": "tavlodmx-profile", "version": "3.0", "brand": "Acme", "model": "Wash", "footprint": 6,
      "parameters": [
        {"type": "dimmer.dimmer", "name": "Dimmer", "channel": 1, "default": 0},
        {"type": "pos.pan", "name": "Pan", "channel": "2,3", "default": 0.5},
        {"type": "color.red", "name": "Red", "channel": 4, "default": 255},
        {"type": "gobo.gobo1", "name": "Gobo", "channel": 6, "options": {"0-9": "Open", "10-19": "Dots"}}
      ]})"));

    // The folder is deleted straight after, so the profile must have read the file when it was
    // built.
    engine->addProfile (new CProfile (file, 12));
    folder.deleteRecursively();

    auto* fixture = new CFixture (5, 12, 3, 101);
    engine->addFixture (fixture);
    // (3 - 1) * 512 + (101 - 1) = 1124.
    EXPECT_EQ (1124, fixture->getChannelOffset());
    EXPECT_EQ (String ("3.101"), fixture->getPatchText());

    set (*fixture, "dimmer.dimmer", 1.0f);
    engine->setMaster (0.5f, false, nullptr);
    engine->tick (t0);

    const auto* image = engine->getDMXImage();
    // Dimmer at 1 with master 0.5 gives 128. Pan's default of 0.5 at 16 bits gives 127 and 128.
    // Red's default of 255 is in DMX units. Channel 5 has no parameter, and the gobo has no
    // default.
    const std::vector<int> expected { 128, 127, 128, 255, 0, 0 };
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ (expected[i], image[1124 + i]) << "channel " << i + 1;
    // The bytes just before and just after the six channels stay 0.
    EXPECT_EQ (0, image[1123]);
    EXPECT_EQ (0, image[1130]);

    auto* gobo = fixture->getParameterValue ("gobo.gobo1").get();
    ASSERT_NE (nullptr, gobo);
    // The gobo rests at 0, which falls in the "0-9" option, so its display text is that option's
    // name.
    EXPECT_EQ (String ("Open"), gobo->getDisplayText());
}

TEST_F (FixtureTest, FadesRunOnAcrossTicksWithoutAnyoneMarkingTheEngine)
{
    addProfile (1, 1, R"([{"type": "color.red", "channel": 1}])");
    auto* fixture = new CFixture (1, 1, 1, 1);
    engine->addFixture (fixture);

    // A one-second fade from 0 to full, added without marking the engine dirty.
    auto* change = new CParameterValueChange (1.0f);
    change->setFadeInTime (1.0f);
    fixture->getParameterValue ("color.red")->addChange (change, false);

    engine->tick (t0);
    EXPECT_EQ (0, engine->getDMXImage()[0]);
    engine->tick (t0 + 500);
    // Halfway through the fade at 500 ms the value gives 128, and at 1000 ms it is at full. The
    // running fade alone keeps the ticks rendering.
    EXPECT_EQ (128, engine->getDMXImage()[0]);
    engine->tick (t0 + 1000);
    EXPECT_EQ (255, engine->getDMXImage()[0]);
}

TEST_F (FixtureTest, ChannelOffsetAndPatch)
{
    struct Case { int universe, address, offset; };
    // The offset is (universe - 1) * 512 + address - 1, so 8.512 gives the last byte, 4095. A
    // universe or an address of 0 gives offset 0.
    const Case cases[] = { { 1, 1, 0 }, { 2, 1, 512 }, { 8, 512, 4095 }, { 3, 101, 1124 }, { 0, 100, 0 }, { 4, 0, 0 } };
    for (const auto& c : cases)
        EXPECT_EQ (c.offset, CFixture (1, 0, c.universe, c.address).getChannelOffset()) << c.universe << "." << c.address;

    CFixture fixture (1, 0, 2, 7);
    // Each part is checked on its own: universe 0 is ignored while address 100 is taken.
    fixture.setPatch (0, 100);
    EXPECT_EQ (2, fixture.getUniverse());
    EXPECT_EQ (100, fixture.getAddress());
    // Universe 9 and address 513 are both out of range, so the patch stays 2.100.
    fixture.setPatch (9, 513);
    EXPECT_EQ (2, fixture.getUniverse());
    EXPECT_EQ (100, fixture.getAddress());
    fixture.setPatch (8, 1);
    EXPECT_EQ (8, fixture.getUniverse());
    EXPECT_EQ (1, fixture.getAddress());
}

TEST_F (FixtureTest, NothingIsWrittenOutsideTheImage)
{
    addProfile (1, 8, R"([{"type": "color.red", "channel": 1}, {"type": "color.blue", "channel": 8}])");

    struct Case { const char* json; int lastWritten; };
    const Case cases[] = {
        // The end of universe 8: three channels fit, the rest is cut off.
        { R"({"profile": 1, "universe": 8, "address": 510})", 4093 },
        { R"({"profile": 1, "universe": 9, "address": 1})", -1 },
        { R"({"profile": 1, "universe": 0, "address": 1})", -1 },
        { R"({"profile": 1, "universe": 1, "address": 0})", -1 },
        { R"({"profile": 1, "universe": 1, "address": 600})", -1 },
        // Kept to 8 bits as read: universe 264 is universe 8, whose channel 8 is byte 3591.
        { R"({"profile": 1, "universe": 264, "address": 1})", 3591 },
    };

    for (const auto& c : cases)
    {
        CFixture fixture (1, parse (c.json));
        set (fixture, "color.red", 1.0f);
        set (fixture, "color.blue", 1.0f);

        const auto image = renderImage (fixture);
        // Index of the last nonzero byte, or -1 when the fixture wrote nothing.
        int lastWritten = -1;
        for (int i = 0; i < dmxImageSize; ++i)
            if (image[(size_t) i] != 0)
                lastWritten = i;

        EXPECT_EQ (c.lastWritten, lastWritten) << c.json;
    }
}

TEST_F (FixtureTest, ValuesFollowTheProfileAndItsCell)
{
    addProfile (1, 6, R"([{"type": "dimmer.dimmer", "channel": 1, "cell": 2}, {"type": "color.red", "channel": 2},
                          {"type": "color.green", "channel": 3, "cell": 1}, {"type": "pos.pan", "channel": 4},
                          {"type": "color.red", "channel": 5}])", R"("cells": 2)");

    // A fixture with no cell gets only the parameters that carry no cell: red on 2, pan on 4 and
    // red on 5. The dimmer belongs to cell 2.
    CFixture common (1, parse (R"({"profile": 1})"));
    ASSERT_EQ (3, common.getParameterValues().size());
    EXPECT_EQ (nullptr, common.getParameterValue ("dimmer.dimmer").get());
    // The later of two values of one type is the one found by type.
    EXPECT_EQ (common.getParameterValues()[2].get(), common.getParameterValue ("color.red").get());

    // Cell 2 adds its dimmer after the three common values; green, on cell 1, is left out.
    CFixture cellTwo (2, parse (R"({"profile": 1, "cell": 2})"));
    const auto values = cellTwo.getParameterValues();
    ASSERT_EQ (4, values.size());
    EXPECT_EQ (String ("dimmer.dimmer"), values[3]->getParameter().getType());
    // The only dimmer is a cell parameter, so the common colours still carry the intensity.
    const std::vector<bool> intensity { true, false, true, true };
    for (int i = 0; i < values.size(); ++i)
    {
        auto* value = values[i].get();
        ASSERT_NE (nullptr, value);
        EXPECT_EQ (intensity[(size_t) i], value->isIntensity()) << value->getParameter().getType();
    }

    // Profile 99 is not in the engine: the fixture has no values, its intensity is 0 and it writes
    // nothing.
    CFixture noProfile (3, 99, 1, 1);
    EXPECT_TRUE (noProfile.getParameterValues().isEmpty());
    EXPECT_FLOAT_EQ (0.0f, noProfile.getIntensity());
    EXPECT_EQ (std::vector<juce::uint8> ((size_t) dmxImageSize, 0), renderImage (noProfile));
}

TEST_F (FixtureTest, ColoursCarryIntensityOnlyWithoutADimmer)
{
    addProfile (1, 3, rgbParameters);
    addProfile (2, 4, R"([{"type": "dimmer.dimmer", "channel": 4}, {"type": "color.red", "channel": 1}])");

    CFixture rgb (1, 1, 1, 1);
    for (auto& value : rgb.getParameterValues())
        EXPECT_TRUE (value->isIntensity()) << value->getParameter().getType();

    CFixture withDimmer (2, 2, 1, 1);
    EXPECT_FALSE (withDimmer.getParameterValue ("color.red")->isIntensity());
    EXPECT_TRUE (withDimmer.getParameterValue ("dimmer.dimmer")->isIntensity());

    // Master acts on the colours of the fixture without a dimmer.
    set (rgb, "color.red", 1.0f);
    engine->setMaster (0.5f, false, nullptr);
    // Master 0.5 halves the colour to 128, while getIntensity still reports 1, the level before
    // the master.
    EXPECT_EQ (128, renderImage (rgb)[0]);
    EXPECT_FLOAT_EQ (1.0f, rgb.getIntensity());
}

TEST_F (FixtureTest, ProfileChangeToFewerChannelsWritesOnlyTheNewFootprint)
{
    addProfile (1, 4, R"([{"type": "color.red", "channel": 1, "default": 1}, {"type": "color.blue", "channel": 4, "default": 1}])");
    addProfile (2, 2, R"([{"type": "color.red", "channel": 1, "default": 1}])");

    auto* fixture = new CFixture (1, 1, 1, 1);
    engine->addFixture (fixture);
    engine->tick (t0);
    // The blue default of 1 fills channel 4 while the profile has four channels.
    EXPECT_EQ (255, engine->getDMXImage()[3]);

    fixture->setProfileID (2);
    // The engine is marked dirty before the tick, so that the output is rendered again with the
    // new profile.
    engine->markDirty();
    engine->tick (t0 + 25);
    EXPECT_EQ (255, engine->getDMXImage()[0]);
    // With the two-channel profile, channel 4 is cleared and only the red value remains.
    EXPECT_EQ (0, engine->getDMXImage()[3]);
    EXPECT_EQ (1, fixture->getParameterValues().size());
}

TEST_F (FixtureTest, DefaultOverridesThatAreNotNumbersAreIgnored)
{
    addProfile (1, 3, rgbParameters);

    CFixture fixture (7, parse (R"({"profile": 1, "universe": 1, "address": 1,
                                    "defaultOverrides": {"color.red": "bright", "color.green": null,
                                                         "color.blue": {"level": 1}}})"));
    for (auto* type : { "color.red", "color.green", "color.blue" })
        EXPECT_FLOAT_EQ (-1.0f, fixture.getParameterValue (type)->getDefaultOverride()) << type;
}

TEST_F (FixtureTest, JSONRoundTripWithDefaultOverrides)
{
    addProfile (1, 3, rgbParameters);

    CFixture fixture (7, parse (R"({"profile": 1, "name": "Left", "universe": 2, "address": 10, "cell": 0,
                                    "layer": "Stage", "panInvert": true, "tiltInvert": false,
                                    "defaultOverrides": {"color.red": 0.5, "color.green": "0.25", "color.blue": -1,
                                                         "pos.pan": 0.3}})"));
    EXPECT_EQ (String ("Left"), fixture.getName());
    EXPECT_EQ (String ("2.10"), fixture.getPatchText());
    EXPECT_TRUE (fixture.panInvert);
    EXPECT_FLOAT_EQ (0.5f, fixture.getParameterValue ("color.red")->getDefaultOverride());
    EXPECT_FLOAT_EQ (0.25f, fixture.getParameterValue ("color.green")->getDefaultOverride());
    // A -1 override means none is set, so blue is missing from the written overrides.
    EXPECT_FLOAT_EQ (-1.0f, fixture.getParameterValue ("color.blue")->getDefaultOverride());

    const auto json = fixture.toJSON();
    // The keys are written in this fixed order, and the test checks their count as well.
    const juce::StringArray order { "profile", "name", "universe", "address", "cell", "layer", "panInvert", "tiltInvert",
                                    "defaultOverrides" };
    const auto& properties = json.getDynamicObject()->getProperties();
    ASSERT_EQ (order.size(), properties.size());
    for (int i = 0; i < order.size(); ++i)
        EXPECT_EQ (order[i], properties.getName (i).toString());

    // The pan override had no value to go to and is gone.
    EXPECT_EQ (String (R"({"color.red": 0.5, "color.green": 0.25})"), juce::JSON::toString (json["defaultOverrides"], true));

    CFixture copy (8, json);
    // Reading the written JSON into a new fixture and writing it again gives identical text.
    EXPECT_EQ (juce::JSON::toString (json), juce::JSON::toString (copy.toJSON()));

    CFixture plain (9, 1, 1, 1);
    // A fixture without overrides still writes an empty object rather than leaving the key out.
    const auto overrides = plain.toJSON()["defaultOverrides"];
    ASSERT_TRUE (overrides.isObject());
    EXPECT_EQ (0, overrides.getDynamicObject()->getProperties().size());
}

TEST_F (FixtureTest, DisplayColourFromTheColourTargets)
{
    addProfile (1, 3, rgbParameters);
    addProfile (2, 4, String (rgbParameters).replace ("]", R"(, {"type": "color.white", "channel": 4}])"));
    addProfile (3, 3, R"([{"type": "color.hue", "channel": 1}, {"type": "color.saturation", "channel": 2},
                          {"type": "dimmer.dimmer", "channel": 3}])");
    addProfile (4, 3, R"([{"type": "color.cyan", "channel": 1}, {"type": "color.magenta", "channel": 2},
                          {"type": "color.yellow", "channel": 3}])");
    addProfile (5, 2, R"([{"type": "color.red", "channel": 1}, {"type": "color.green", "channel": 2}])");

    CFixture rgb (1, 1, 1, 1);
    set (rgb, "color.red", 1.0f);
    set (rgb, "color.green", 0.5f);
    // Red 1 and green 0.5 give 255 and 128, with blue left at 0.
    EXPECT_EQ (juce::Colour (255, 128, 0), rgb.getDisplayColour());

    CFixture rgbw (2, 2, 1, 1);
    set (rgbw, "color.red", 1.0f);
    set (rgbw, "color.white", 1.0f);
    EXPECT_EQ (juce::Colour (255, 127, 127), rgbw.getDisplayColour());

    // A white change without a value (-1) counts as no white, not as a division by zero.
    CFixture rgbwNone (6, 2, 1, 1);
    set (rgbwNone, "color.red", 1.0f);
    set (rgbwNone, "color.white", -1.0f);
    EXPECT_EQ (juce::Colour (255, 0, 0), rgbwNone.getDisplayColour());

    CFixture hue (3, 3, 1, 1);
    set (hue, "color.hue", 1.0f / 3.0f);
    set (hue, "color.saturation", 1.0f);
    // Hue 1/3 at full saturation gives lime.
    EXPECT_EQ (juce::Colours::lime.getARGB(), hue.getDisplayColour().getARGB()) << "full brightness with the dimmer at 0";

    CFixture cmy (4, 4, 1, 1);
    set (cmy, "color.cyan", 1.0f);
    // Cyan at full takes out red and leaves green and blue at 255.
    EXPECT_EQ (juce::Colour (0, 255, 255), cmy.getDisplayColour());

    // A fixture whose profile has only red and green, with nothing set, shows white.
    EXPECT_EQ (juce::Colours::white, CFixture (5, 5, 1, 1).getDisplayColour());
}

TEST_F (FixtureTest, HighlightAndProgrammerQuestions)
{
    addProfile (1, 2, R"([{"type": "dimmer.dimmer", "channel": 1}, {"type": "color.red", "channel": 2}])");
    CFixture fixture (1, 1, 1, 1);
    EXPECT_FALSE (fixture.hasProgrammerChange());

    // The highlight drives the dimmer channel to 255, and clearing it returns the channel to 0.
    fixture.setHighlight (true);
    EXPECT_EQ (255, renderImage (fixture)[0]);
    fixture.setHighlight (false);
    EXPECT_EQ (0, renderImage (fixture)[0]);

    set (fixture, "color.red", 0.5f);
    // Only after a programmer change has been added does the fixture report one.
    EXPECT_TRUE (fixture.hasProgrammerChange());
}

TEST_F (FixtureTest, SorterOrdersByColumn)
{
    addProfile (1, 1, R"([{"type": "color.red", "channel": 1}])");
    // Fixture a uses profile 2, which is never added; b uses profile 1.
    CFixture a (1, parse (R"({"profile": 2, "name": "beta", "universe": 2, "address": 5, "layer": "Floor"})"));
    CFixture b (2, parse (R"({"profile": 1, "name": "Alpha", "universe": 1, "address": 9, "layer": "Stage"})"));

    struct Case { const char* column; int sign; };
    const Case cases[] = {
        { "ID", -1 }, { "Universe", 1 }, { "Address", -1 }, { "Name", 1 }, { "Type", 1 }, { "Layer", -1 }, { "Other", 0 },
    };

    for (const auto& c : cases)
    {
        const auto sign = [] (int v) { return (v > 0) - (v < 0); };
        const CFixtureSorter forwards (CFixtureSorter::getColumnID (c.column), true);
        const CFixtureSorter backwards (CFixtureSorter::getColumnID (c.column), false);
        EXPECT_EQ (c.sign, sign (forwards.compareElements (&a, &b))) << c.column;
        EXPECT_EQ (-c.sign, sign (backwards.compareElements (&a, &b))) << c.column;
    }
}

TEST_F (FixtureTest, RenderingWhileTheMessageThreadEditsStaysSound)
{
    addProfile (1, 4, R"([{"type": "dimmer.dimmer", "channel": 1}, {"type": "color.red", "channel": 2},
                          {"type": "gobo.gobo1", "channel": 3, "options": {"0-127": "Open", "128-255": "Dots"}}])");
    addProfile (2, 2, R"([{"type": "dimmer.dimmer", "channel": 1}])");
    addProfile (3, 1, R"([{"type": "color.red", "channel": 1}])");

    auto* list = new CCueList (1);
    engine->addCueList (list);
    // Four fixtures at addresses 1, 5, 9 and 13, each four channels apart.
    for (int id = 1; id <= 4; ++id)
        engine->addFixture (new CFixture (id, 1, 1, id * 4 - 3));

    // From here on another thread ticks the engine while this thread edits the fixtures.
    RenderThreadTicker render (*engine, t0);

    // A fixed seed gives the same sequence of edits on every run.
    juce::Random random (42);
    for (int step = 0; step < 3000; ++step)
    {
        auto* fixture = engine->getFixture (1 + random.nextInt (4)).get();
        ASSERT_NE (nullptr, fixture);

        // There are six outcomes and the default takes two of them, so adding changes is twice as
        // likely as each other edit.
        switch (random.nextInt (6))
        {
            case 0:
                // Profiles 1 to 3 have 4, 2 and 1 channels, so each fixture's list of values
                // shrinks and grows while it is being rendered.
                fixture->setProfileID (1 + random.nextInt (3));
                break;
            case 1:
                fixture->setHighlight (random.nextBool());
                break;
            case 2:
                for (auto& value : fixture->getParameterValues())
                    value->release (CParameterValueChange::sourceCue, 1, 0, random.nextFloat(), 0.0f);
                break;
            case 3:
                for (auto& value : fixture->getParameterValues())
                    value->clearChanges();
                break;
            default:
                for (auto& value : fixture->getParameterValues())
                {
                    auto* change = new CParameterValueChange (random.nextFloat());
                    change->setSourceType (random.nextBool() ? CParameterValueChange::sourceCue
                                                             : CParameterValueChange::sourceProgrammer);
                    change->setCueIDs (1, 65536);
                    change->setFadeInTime (random.nextFloat() * 0.2f);
                    value->addChange (change, random.nextBool());
                    // These reads run on this thread while the render thread reads and writes the
                    // same values.
                    value->getDisplayText();
                    value->getTargetValue();
                }
                break;
        }
    }

    // The render thread is stopped before the test ends, so it no longer ticks the engine during
    // teardown.
    render.stop();
}

TEST_F (FixtureTest, OnlyRunningChangesKeepTheEngineRendering)
{
    addProfile (1, 1, R"([{"type": "dimmer.dimmer", "channel": 1}])");

    struct Case { const char* name; float fade; bool rendersAgain; };
    const Case cases[] = { { "a jump finishes at once", 0.0f, false }, { "a fade keeps running", 10.0f, true } };

    int id = 0;
    for (const auto& c : cases)
    {
        // The first case leaves the master at 0.5, so each case resets it to 1.
        engine->setMaster (1.0f, false, nullptr);
        auto* fixture = new CFixture (++id, 1, 1, 1);
        engine->addFixture (fixture);
        // Resting at full, so that the fade runs from 1 to 1 and only the master moves the output.
        auto* dimmer = fixture->getParameterValue ("dimmer.dimmer").get();
        ASSERT_NE (nullptr, dimmer);
        dimmer->setDefaultOverride (1.0f);
        auto* change = new CParameterValueChange (1.0f);
        change->setFadeInTime (c.fade);
        dimmer->addChange (change, false);

        engine->tick (t0);
        ASSERT_EQ (255, engine->getDMXImage()[0]) << c.name;

        // A master set without notification marks nothing: only a render asked for by the change shows it.
        engine->setMaster (0.5f, false, nullptr);
        engine->tick (t0 + 25);
        // A jump finishes on the first tick, so nothing asks for another render and the byte stays
        // 255. A 10-second fade is still running, so the next tick renders it with the master at
        // 0.5, giving 128.
        EXPECT_EQ (c.rendersAgain ? 128 : 255, engine->getDMXImage()[0]) << c.name;

        // Both cases patch at address 1, so the fixture is removed and the engine ticked before
        // the next case.
        engine->removeFixture (id);
        engine->tick (t0 + 50);
    }
}
