#include "CJSONSnapshot.h"
#include "CJSONText.h"
#include "CJSONWriter.h"
#include "DemoShow.h"
#include "ValueTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <regex>

// Numbers in the files the console writes: at most five decimals, no trailing zeros, so that a float's
// noise (0.800000011920929 for 0.8f) never reaches a file and a value read and written again keeps its text.

namespace
{
struct NumberCase
{
    double value;
    const char* text;
};

class JSONWriterNumber : public ::testing::TestWithParam<NumberCase>
{
};

// Read as the console reads files (JUCE's own reader overflows on 1e+20).
juce::var read (const juce::String& text)
{
    juce::var value;
    EXPECT_TRUE (CJSONText::parse (text, value).wasOk()) << text;
    return value;
}

juce::String rendered (const CJSONSnapshot& snapshot)
{
    const auto block = snapshot.render();
    return juce::String::fromUTF8 (static_cast<const char*> (block.getData()), (int) block.getSize());
}
} // namespace

TEST_P (JSONWriterNumber, IsWrittenInItsShortestFormOfAtMostFiveDecimals)
{
    const auto& c = GetParam();
    EXPECT_EQ (juce::String (c.text), CJSONWriter::numberToString (c.value));
    // Inside a value, as a save writes it.
    EXPECT_EQ ("[" + juce::String (c.text) + "]", CJSONWriter::toString (juce::Array<juce::var> { c.value }, true));
}

INSTANTIATE_TEST_SUITE_P (Cases, JSONWriterNumber, ::testing::Values (
    NumberCase { (double) 0.8f, "0.8" },
    NumberCase { (double) 0.35f, "0.35" },
    NumberCase { 1.0 / 3.0, "0.33333" },
    NumberCase { 2.0 / 3.0, "0.66667" },
    NumberCase { 1.0e-6, "0" },
    NumberCase { -1.0e-6, "0" },
    NumberCase { 0.000016, "0.00002" },
    NumberCase { 255.0, "255" },
    NumberCase { 1.0, "1" },
    NumberCase { -0.5, "-0.5" },
    NumberCase { 0.0, "0" },
    NumberCase { -0.0, "0" },
    NumberCase { 4294967296.0, "4294967296" },
    NumberCase { -9007199254740992.0, "-9007199254740992" },
    NumberCase { 123456.789012, "123456.78901" },
    NumberCase { 1.0e300, "1e+300" },
    NumberCase { std::numeric_limits<double>::quiet_NaN(), "null" },
    NumberCase { std::numeric_limits<double>::infinity(), "null" }));

TEST (JSONWriter, WritesOtherValuesAndTheLayoutAsJUCEDoes)
{
    // No doubles inside: the text is juce::JSON's, on one line and indented.
    juce::var value;
    ASSERT_TRUE (CJSONText::parse (
        R"({"name": "Front \"1\"\\\t\n", "on": true, "off": false, "none": null, "n": 12,
            "big": 12345678901234, "list": [1, [], {}, ["a", -3]], "empty": {}, "nested": {"x": {"y": [7]}},
            "wide": "\u00e9\u20ac\ud83d\ude00"})", value).wasOk());
    for (const bool oneLine : { true, false })
        EXPECT_EQ (juce::JSON::toString (value, oneLine), CJSONWriter::toString (value, oneLine)) << oneLine;
}

TEST (JSONWriter, WritesABellAsAJSONEscape)
{
    juce::var bell (juce::String::charToString ((juce::juce_wchar) 7));
    EXPECT_EQ (juce::String ("\"\\u0007\""), CJSONWriter::toString (bell, true));
    juce::var read;
    ASSERT_TRUE (CJSONText::parse ("[" + CJSONWriter::toString (bell, true) + "]", read).wasOk());
    EXPECT_EQ (bell.toString(), read[0].toString());
}

TEST (JSONWriter, ANumberReadAndWrittenAgainKeepsItsText)
{
    for (const auto* text : { "0.8", "0.33333", "127.5", "0.00001", "-2.25", "1e+20", "100000" })
    {
        const auto first = CJSONWriter::toString (read (juce::String ("[") + text + "]"), true);
        // As the model holds it: a float.
        const auto asFloat = (double) (float) (double) read (first)[0];
        const auto second = CJSONWriter::toString (juce::Array<juce::var> { asFloat }, true);
        EXPECT_EQ (CJSONWriter::toString (read (second), true), second) << text;
        EXPECT_EQ (first, CJSONWriter::toString (read (first), true)) << text;
    }
}

class JSONWriterDemoShow : public ValueTestSupport::EngineTest
{
protected:
    juce::String save()
    {
        auto* project = new juce::DynamicObject();
        const juce::var keep (project);
        {
            const CJSONSnapshot::Scope deferBulkyParts;
            engine->toJSON (project, false);
        }
        return rendered (CJSONSnapshot (keep));
    }

    void open (const juce::String& text)
    {
        juce::var project;
        ASSERT_TRUE (CJSONText::parse (text, project).wasOk());
        engine->clearAll();
        engine->fromJSON (project);
        ASSERT_EQ (juce::StringArray(), engine->getLoadProblems());
    }
};

TEST_F (JSONWriterDemoShow, ReadWriteReadWriteGivesTheSameText)
{
    ASSERT_EQ (juce::StringArray(), DemoShow::load());
    const auto first = save();
    open (first);
    const auto second = save();
    EXPECT_EQ (first, second);

    // No float noise: no number with more than five decimals.
    EXPECT_FALSE (std::regex_search (first.toStdString(), std::regex ("[0-9]\\.[0-9]{6}")));
    EXPECT_TRUE (first.contains ("0.8"));
}
