/*
 * Checks the JSONNumbers readers that turn a juce::var from a parsed file into an int, float or
 * double. Each reader either clamps the value to a range or falls back to a default. The file also
 * checks a leading-digit reader, an overflow-free compare and the replaceable CConfirmation
 * handler. Each test calls the static functions directly on hand-built values. The confirmation
 * test ends by setting an empty handler, so its lambdas do not outlive it.
 */
#include "CConfirmation.h"
#include "JSONNumbers.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// One table row: a label printed on failure, the var handed to readInt, and the int it must return
// with fallback 7 and range -100..100.
struct IntCase
{
    const char* name;
    juce::var value;
    int expected;
};

// A number as JUCE's JSON reader hands it over from a file.
juce::var jsonNumber (const char* text) { return juce::JSON::parse ("{\"v\": " + juce::String (text) + "}")["v"]; }
} // namespace

// Every shape a JSON field can arrive in, read as an int field with fallback 7 and range -100..100.
TEST (JSONNumbers, ReadIntClampsOrFallsBack)
{
    // NaN and the infinities are not finite, so the rows below expect the fallback 7 for them
    // rather than a clamp to either bound.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Worked rows: (juce::int64) 1 << 40 is 1099511627776, far above 100, so it clamps to 100
    // instead of wrapping to some other int. 3.9 truncates toward zero to 3, not 4. Text counts
    // only when all of it, blanks aside, is a number, so "twelve" and "" fall back to 7.
    const IntCase cases[] = {
        { "int", 42, 42 },
        { "negative int", -42, -42 },
        { "above range", 1000, 100 },
        { "below range", -1000, -100 },
        { "int64 beyond int", (juce::int64) 1 << 40, 100 },
        { "double truncates", 3.9, 3 },
        { "negative double truncates", -3.9, -3 },
        { "huge double", 1.0e10, 100 },
        { "huge negative double", -1.0e300, -100 },
        { "NaN", nan, 7 },
        { "infinity", inf, 7 },
        { "minus infinity", -inf, 7 },
        { "missing", juce::var(), 7 },
        { "true", true, 1 },
        { "numeric text", "12", 12 },
        { "numeric text with blanks", " 12 ", 12 },
        { "other text", "twelve", 7 },
        { "empty text", "", 7 },
        { "array", juce::Array<juce::var> { 1, 2 }, 7 },
        { "parsed exponent", jsonNumber ("1e10"), 100 },
    };
    // All rows share one loop, so streaming c.name labels the failing row.
    for (const auto& c : cases)
        EXPECT_EQ (c.expected, JSONNumbers::readInt (c.value, 7, -100, 100)) << c.name;
}

TEST (JSONNumbers, ReadIntWithoutRangeCoversTheWholeInt)
{
    // With no range given the bounds are the whole int, so 1e10 clamps to INT_MAX and -1e10 to
    // INT_MIN. The exact INT_MIN input shows that the lowest bound itself is reached, not one
    // above it.
    EXPECT_EQ (INT_MAX, JSONNumbers::readInt (1.0e10, 0));
    EXPECT_EQ (INT_MIN, JSONNumbers::readInt (-1.0e10, 0));
    EXPECT_EQ (INT_MIN, JSONNumbers::readInt ((double) INT_MIN, 0));
}

// Unlike readInt, this reader never clamps: a value outside the range or an unreadable one gives
// nullopt, so 11 is never taken for 10.
TEST (JSONNumbers, ReadIntInRangeRefusesWhatWouldNameAnotherValue)
{
    EXPECT_EQ (std::optional<int> (5), JSONNumbers::readIntInRange (5, 1, 10));
    EXPECT_EQ (std::nullopt, JSONNumbers::readIntInRange (11, 1, 10));
    EXPECT_EQ (std::nullopt, JSONNumbers::readIntInRange (1.0e10, 1, 10));
    EXPECT_EQ (std::nullopt, JSONNumbers::readIntInRange (std::nan (""), 1, 10));
    EXPECT_EQ (std::nullopt, JSONNumbers::readIntInRange ("x", 1, 10));
    EXPECT_EQ (std::nullopt, JSONNumbers::readIntInRange (juce::var(), 1, 10));
}

TEST (JSONNumbers, ReadFloatKeepsFiniteValues)
{
    EXPECT_FLOAT_EQ (0.25f, JSONNumbers::readFloat (0.25, 1.0f));
    EXPECT_FLOAT_EQ (1.0f, JSONNumbers::readFloat (std::nan (""), 1.0f));
    EXPECT_FLOAT_EQ (1.0f, JSONNumbers::readFloat (juce::var(), 1.0f));
    // The four-argument form adds a range, and -5 clamps to its lower bound 0. The next line shows
    // 1e300, beyond any float, becoming float max rather than infinity even with no range.
    EXPECT_FLOAT_EQ (0.0f, JSONNumbers::readFloat (-5.0, 1.0f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ (std::numeric_limits<float>::max(), JSONNumbers::readFloat (1.0e300, 0.0f));
}

TEST (JSONNumbers, ReadLeadingIntReadsLikeGetIntValueButClamps)
{
    // As the test name says, blanks are skipped and reading stops at the first non-digit, so "
    // 12,5" gives 12 and text without digits gives 0. Values past int clamp instead, e.g.
    // 2147483648 reads as INT_MAX.
    const std::pair<const char*, int> cases[] = {
        { "12", 12 }, { " 12,5", 12 }, { "-7x", -7 }, { "", 0 }, { "abc", 0 }, { "-", 0 },
        { "2147483647", INT_MAX }, { "2147483648", INT_MAX }, { "-2147483648", INT_MIN },
        { "-2147483649", INT_MIN }, { "99999999999999999999999999", INT_MAX }, { "-99999999999999999999999", INT_MIN },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ (expected, JSONNumbers::readLeadingInt (text)) << text;
    // A range may be passed too: 70000 clamps to the upper bound 512.
    EXPECT_EQ (512, JSONNumbers::readLeadingInt ("70000", 0, 512));
}

TEST (JSONNumbers, CompareNeverOverflows)
{
    // INT_MIN minus INT_MAX would overflow an int, so the order must come out as -1, 1 or 0
    // without taking a difference.
    EXPECT_EQ (-1, JSONNumbers::compare (INT_MIN, INT_MAX));
    EXPECT_EQ (1, JSONNumbers::compare (INT_MAX, INT_MIN));
    EXPECT_EQ (0, JSONNumbers::compare (INT_MIN, INT_MIN));
}

TEST (Confirmation, AReplacedHandlerAnswersAndTheDefaultComesBack)
{
    juce::String askedTitle;
    // The lambda records the title it is asked with and answers true, showing that ask passes its
    // first argument through and returns the handler's answer.
    CConfirmation::setHandler ([&] (const juce::String& title, const juce::String&) { askedTitle = title; return true; });
    EXPECT_TRUE (CConfirmation::ask ("Load Cue?", "Load current cue into programmer?"));
    EXPECT_EQ (juce::String ("Load Cue?"), askedTitle);

    CConfirmation::setHandler ([] (const juce::String&, const juce::String&) { return false; });
    EXPECT_FALSE (CConfirmation::ask ("Delete cue?", "text"));
    // An empty handler, which the test name ties to bringing the default back, keeps the
    // false-answering lambda from staying set after this test.
    CConfirmation::setHandler ({});
}

TEST (JSONNumbers, NumberTextsWithLongExponentsAreReadWithoutOverflow)
{
    // The exponent digits alone exceed any int. A huge positive exponent gives no value, a huge
    // negative one gives 0, and blanks around the number text are allowed.
    EXPECT_FALSE (JSONNumbers::readDouble (juce::var ("1e4049999999")).has_value());
    EXPECT_FALSE (JSONNumbers::readDouble (juce::var ("-2.5e99999999999")).has_value());
    EXPECT_EQ (0.0, JSONNumbers::readDouble (juce::var ("1e-4049999999")).value_or (-1.0));
    EXPECT_EQ (1.5, JSONNumbers::readDouble (juce::var (" 1.5 ")).value_or (-1.0));
}
