#include "CJSONSnapshot.h"
#include "CJSONText.h"
#include "CJSONWriter.h"
#include "DemoShow.h"
#include "SavedModelText.h"
#include "ValueTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <regex>

// Numbers in the files the console writes: each the shortest text that reads back to exactly the value
// written, so that a float's noise (0.800000011920929 for 0.8f) never reaches a file, no value changes on
// its way through a file, and a value read and written again keeps its text. Texts for people (a profile
// shown for editing) round to a number of decimals instead.

namespace
{
struct NumberCase
{
    double value;
    const char* text;
};

struct RoundedCase
{
    double value;
    int places;
    const char* text;
};

class JSONWriterNumber : public ::testing::TestWithParam<NumberCase>
{
};

class JSONWriterRoundedNumber : public ::testing::TestWithParam<RoundedCase>
{
};

// Read as the console reads files (JUCE's own reader overflows on 1e+20).
juce::var read (const juce::String& text)
{
    juce::var value;
    EXPECT_TRUE (CJSONText::parse (text, value).wasOk()) << text;
    return value;
}
} // namespace

TEST_P (JSONWriterNumber, IsWrittenAsTheShortestTextThatReadsBackToIt)
{
    const auto& c = GetParam();
    EXPECT_EQ (juce::String (c.text), CJSONWriter::numberToString (c.value));
    // Inside a value, as a save writes it.
    const auto text = CJSONWriter::toString (juce::Array<juce::var> { c.value }, true);
    EXPECT_EQ ("[" + juce::String (c.text) + "]", text);

    if (! std::isfinite (c.value))
        return;
    // Read as the console reads a file: the same double, or for a float the same float.
    const auto back = static_cast<double> (read (text)[0]);
    const auto asFloat = static_cast<float> (c.value);
    if (static_cast<double> (asFloat) == c.value && std::abs (c.value) < 1.0e15)
        EXPECT_EQ (asFloat, static_cast<float> (back));
    else
        EXPECT_EQ (c.value, back);
}

INSTANTIATE_TEST_SUITE_P (Cases, JSONWriterNumber, ::testing::Values (
    // Floats, as the model keeps its values: the float's shortest text, never the double's noise.
    NumberCase { (double) 0.8f, "0.8" },
    NumberCase { (double) 0.35f, "0.35" },
    NumberCase { (double) (1.0f / 3.0f), "0.33333334" },
    NumberCase { (double) (1.0f / 65535.0f), "1.5259022e-05" },
    NumberCase { (double) (32767.0f / 65535.0f), "0.49999237" },
    NumberCase { (double) (257.0f / 65535.0f), "0.003921569" },
    NumberCase { (double) 1.0e-40f, "1e-40" },
    NumberCase { (double) 16777215.5f, "16777216" },
    // The one float whose shortest text, read into a double, lands on the next float.
    NumberCase { (double) 7.03853069e-26f, "7.03853069e-26" },
    // Doubles that are no float: their own shortest text, every digit that tells them apart.
    NumberCase { 1.0 / 3.0, "0.3333333333333333" },
    NumberCase { 2.0 / 3.0, "0.6666666666666666" },
    NumberCase { 0.1 + 0.2, "0.30000000000000004" },
    NumberCase { 1.0e-6, "1e-06" },
    NumberCase { -1.0e-6, "-1e-06" },
    NumberCase { 0.000016, "1.6e-05" },
    NumberCase { 123456.789012, "123456.789012" },
    // A fraction whose digits JUCE's reader would cut at 18 (it counts the zeros after the point).
    NumberCase { 0.00012345678901234567, "1.2345678901234567e-04" },
    NumberCase { -0.0012345678901234567, "-1.2345678901234567e-03" },
    // Doubles below 1e-308, whose exponent JUCE's reader would take for zero.
    NumberCase { -5.85625196351152e-309, "-0.585625196351152e-308" },
    NumberCase { std::numeric_limits<double>::denorm_min(), "0.0000000000000005e-308" },
    NumberCase { 1.5e-308, "1.5e-308" },
    // A double that is also a float, with a short text of its own: that text suits both.
    NumberCase { 0.0009765625, "0.0009765625" },
    NumberCase { 12.34375, "12.34375" },
    // Whole numbers in their digits.
    NumberCase { 255.0, "255" },
    NumberCase { 1.0, "1" },
    NumberCase { -0.5, "-0.5" },
    NumberCase { 0.0, "0" },
    NumberCase { -0.0, "0" },
    NumberCase { 100000000000000.0, "100000000000000" },
    NumberCase { 4294967296.0, "4294967296" },
    NumberCase { -9007199254740992.0, "-9007199254740992" },
    NumberCase { 1.0e300, "1e+300" },
    NumberCase { std::numeric_limits<double>::quiet_NaN(), "null" },
    NumberCase { std::numeric_limits<double>::infinity(), "null" }));

TEST_P (JSONWriterRoundedNumber, IsWrittenInItsShortestFormOfAtMostTheDecimals)
{
    const auto& c = GetParam();
    EXPECT_EQ (juce::String (c.text), CJSONWriter::numberToString (c.value, c.places));
    EXPECT_EQ ("[" + juce::String (c.text) + "]", CJSONWriter::toString (juce::Array<juce::var> { c.value }, true, c.places));
}

INSTANTIATE_TEST_SUITE_P (Cases, JSONWriterRoundedNumber, ::testing::Values (
    RoundedCase { (double) 0.8f, 5, "0.8" },
    RoundedCase { (double) 0.35f, 5, "0.35" },
    RoundedCase { 1.0 / 3.0, 5, "0.33333" },
    RoundedCase { 2.0 / 3.0, 5, "0.66667" },
    RoundedCase { 2.0 / 3.0, 4, "0.6667" },
    RoundedCase { (double) 0.8f, 15, "0.800000011920929" },
    RoundedCase { 1.0e-6, 5, "0" },
    RoundedCase { -1.0e-6, 5, "0" },
    RoundedCase { 0.000016, 5, "0.00002" },
    RoundedCase { 255.0, 5, "255" },
    RoundedCase { 1.0, 5, "1" },
    RoundedCase { -0.5, 5, "-0.5" },
    RoundedCase { 0.0, 5, "0" },
    RoundedCase { -0.0, 5, "0" },
    RoundedCase { 2.5, 0, "2" },
    RoundedCase { 4294967296.0, 5, "4294967296" },
    RoundedCase { -9007199254740992.0, 5, "-9007199254740992" },
    RoundedCase { 123456.789012, 5, "123456.78901" },
    RoundedCase { 1.0e300, 5, "1e+300" },
    RoundedCase { std::numeric_limits<double>::quiet_NaN(), 5, "null" },
    RoundedCase { std::numeric_limits<double>::infinity(), 5, "null" }));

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

TEST (JSONWriter, EveryNumberReadsBackToTheValueWritten)
{
    // Doubles of every magnitude and floats of every kind the model holds, written as a save writes them
    // and read as the console opens a file. A double that is also a float reads back to that float.
    juce::Random random (4099);
    juce::Array<juce::var> numbers;
    const auto addDoubleBits = [&] (juce::int64 bits)
    {
        double value;
        std::memcpy (&value, &bits, sizeof (value));
        if (std::isfinite (value))
            numbers.add (value);
    };
    const auto addFloat = [&] (float value)
    {
        if (std::isfinite (value))
            numbers.add ((double) value);
    };
    for (int i = 0; i < 20000; ++i)
    {
        addDoubleBits (random.nextInt64());
        numbers.add (std::pow (10.0, random.nextDouble() * 40.0 - 20.0) * (random.nextBool() ? 1.0 : -1.0));
        numbers.add (random.nextDouble() * 1.0e-3);
        const auto floatBits = (juce::uint32) random.nextInt();
        float f;
        std::memcpy (&f, &floatBits, sizeof (f));
        addFloat (f);
        addFloat (random.nextFloat() * 100.0f);
    }
    // 16-bit and 8-bit positions, and a 16-bit option's starts written in 8-bit units, as the model keeps them.
    for (int k = 0; k <= 65535; ++k)
        addFloat ((float) k / 65535.0f);
    for (int k = 0; k <= 255; ++k)
    {
        addFloat ((float) k / 255.0f);
        addFloat ((float) (k * 257) / (float) 65535);
        numbers.add ((double) k / 255.0);
    }

    const auto text = CJSONWriter::toString (numbers, true);
    const auto back = read (text);
    ASSERT_EQ (numbers.size(), back.size());
    juce::StringArray wrong;
    for (int i = 0; i < numbers.size() && wrong.size() < 5; ++i)
    {
        const auto value = static_cast<double> (numbers.getReference (i));
        const auto readBack = static_cast<double> (back[i]);
        const auto asFloat = static_cast<float> (std::abs (value) < 1.0e15 ? value : 0.0);
        const bool isFloat = std::abs (value) < 1.0e15 && static_cast<double> (asFloat) == value;
        if (isFloat ? asFloat != static_cast<float> (readBack) : value != readBack)
            wrong.add (juce::String (value, 17, true) + " read back as " + juce::String (readBack, 17, true) + " from "
                       + CJSONWriter::numberToString (value));
    }
    EXPECT_TRUE (wrong.isEmpty()) << wrong.joinIntoString ("\n");
}

class JSONWriterDemoShow : public ValueTestSupport::EngineTest
{
protected:
    juce::String save() { return savedModelText (*engine); }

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

    // No float noise: the show's values are floats, and no float needs more than nine digits.
    const auto text = first.toStdString();
    const std::regex fraction ("[0-9]+\\.[0-9]+");
    for (auto match = std::sregex_iterator (text.begin(), text.end(), fraction); match != std::sregex_iterator(); ++match)
    {
        auto digits = match->str();
        digits.erase (std::remove (digits.begin(), digits.end(), '.'), digits.end());
        digits.erase (0, digits.find_first_not_of ('0'));
        EXPECT_LE (digits.size(), 9u) << match->str();
    }
    EXPECT_TRUE (first.contains ("0.8"));
}
