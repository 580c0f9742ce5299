/*
 * Tests CJSONText, which reads JSON through JUCE's parser after preparing the text and reports
 * errors by line and column in the text as written. It also tests CUTF8::isValid. The tests cover
 * the nesting bound and numbers JUCE's reader would overflow or misread. They also cover surrogate
 * pairs, bytes that are not UTF-8, file reading and text after the value. A two-page mmap with a
 * guard page checks that a number ending the buffer is not read past. Several cases compare the
 * result against JUCE parsing the output of prepare.
 */
#include "CJSONText.h"
#include "CUTF8.h"
#include "JSONValueMatch.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <sys/mman.h>
#include <unistd.h>

using juce::String;

namespace
{
// nested (3) gives "[[[1]]]": levels arrays wrapped around inner.
String nested (int levels, const String& inner = "1")
{
    return String::repeatedString ("[", levels) + inner + String::repeatedString ("]", levels);
}

// The Result is dropped; callers index the returned var, relying on a refused text leaving it
// void, as the refusing tests check.
juce::var parseOrVoid (const String& text)
{
    juce::var result;
    CJSONText::parse (text, result);
    return result;
}
} // namespace

TEST (JSONText, NestingUpToTheBoundParsesDeeperIsRefusedWithAReason)
{
    juce::var result;
    // A text exactly maxNestingDepth arrays deep is accepted. nestsDeeperThan then shows the value
    // is deeper than maxNestingDepth - 1 but not deeper than maxNestingDepth.
    EXPECT_TRUE (CJSONText::parse (nested (CJSONText::maxNestingDepth), result).wasOk());
    EXPECT_TRUE (CJSONText::nestsDeeperThan (result, CJSONText::maxNestingDepth - 1));
    EXPECT_FALSE (CJSONText::nestsDeeperThan (result, CJSONText::maxNestingDepth));

    // One level past the bound and a far deeper 45000 give the same refusal. The "1:" prefix is
    // the line of the fault, and the result is left void.
    for (int levels : { CJSONText::maxNestingDepth + 1, 45000 })
    {
        const auto outcome = CJSONText::parse ("{\"x\": " + nested (levels) + "}", result);
        ASSERT_TRUE (outcome.failed()) << levels;
        EXPECT_TRUE (outcome.getErrorMessage().contains ("nested deeper than 256 levels")) << outcome.getErrorMessage();
        EXPECT_TRUE (outcome.getErrorMessage().startsWith ("1:")) << "says where";
        EXPECT_TRUE (result.isVoid());
    }

    // Brackets inside strings are text, not nesting.
    const auto text = "{\"x\": \"" + String::repeatedString ("[{", 1000) + "\"}";
    // The 2000 bracket characters inside the string would break the bound if they were counted as
    // nesting.
    ASSERT_TRUE (CJSONText::parse (text, result).wasOk());
    EXPECT_EQ (String::repeatedString ("[{", 1000), result["x"].toString());
}

TEST (JSONText, NumbersThatWouldOverflowJUCEsReaderReadAsDoublesOrInfinity)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case { const char* text; double expected; };
    // Cases include a sign apart from its digits and exponents far past an int, which give
    // infinity or 0. An exponent with leading zeros reads as 3, so 0.000001e…3 is 1e-6 × 1e3 =
    // 0.001. Zero with a huge exponent stays 0.
    const Case cases[] = {
        { "99999999999999999999", 1.0e20 },
        { "-99999999999999999999", -1.0e20 },
        { "- 99999999999999999999", -1.0e20 },
        { "123456789012345678901234.5", 1.234567890123456789e23 },
        { "12345678901234567890e-10", 1234567890.123456789 },
        { "1e9999999999", inf },
        { "-1e9999999999", -inf },
        { "1e-9999999999", 0.0 },
        { "0.000001e0000000000000000003", 0.001 },
        { "0.0e99999999999", 0.0 },
        { "1e308", 1.0e308 },
        { "2.5", 2.5 },
    };
    for (const auto& c : cases)
    {
        const auto value = parseOrVoid ("[" + String (c.text) + "]")[0];
        // Any numeric type passes. Finite values are checked to a relative 1e-12; infinities are
        // compared exactly, since EXPECT_NEAR on inf minus inf would give NaN.
        ASSERT_TRUE (value.isDouble() || value.isInt() || value.isInt64()) << c.text;
        if (std::isinf (c.expected))
            EXPECT_EQ (c.expected, (double) value) << c.text;
        else
            EXPECT_NEAR (c.expected, (double) value, std::abs (c.expected) * 1.0e-12) << c.text;
    }

    // Numbers JUCE reads safely keep their type.
    const auto plain = parseOrVoid ("[7, -7, 123456789012345678, 0.5]");
    // 123456789012345678 is above 2^53, so as a double it would lose its last digits; it must stay
    // an int64.
    EXPECT_TRUE (plain[0].isInt());
    EXPECT_EQ (-7, (int) plain[1]);
    EXPECT_TRUE (plain[2].isInt64());
    EXPECT_EQ ((juce::int64) 123456789012345678, (juce::int64) plain[2]);
    EXPECT_DOUBLE_EQ (0.5, (double) plain[3]);

    // Digits inside strings are left alone.
    EXPECT_EQ (String ("99999999999999999999e99999999999"), parseOrVoid ("[\"99999999999999999999e99999999999\"]")[0].toString());

    juce::var result;
    // A minus sign with no digits, or with a non-digit after a blank, is refused rather than read
    // as a number.
    EXPECT_TRUE (CJSONText::parse ("[-]", result).failed());
    EXPECT_TRUE (CJSONText::parse ("[- x]", result).failed());
}

TEST (JSONText, CharactersBeyondTheBasicPlaneSurviveJUCEsWriter)
{
    // The name holds characters that JUCE's writer escapes as surrogate pairs, next to two- and
    // three-byte characters. It is used both as a value and as a property name.
    const auto name = String::fromUTF8 ("Spot \xf0\x9f\x92\xa1 \xc3\xa9 \xe2\x82\xac \xf0\x9d\x84\x9e");
    auto* object = new juce::DynamicObject();
    object->setProperty ("name", name);
    object->setProperty (juce::Identifier (name), 1);
    const auto written = juce::JSON::toString (juce::var (object), false);
    ASSERT_TRUE (written.containsIgnoreCase ("\\ud83d\\udca1")) << "JUCE writes a surrogate pair";

    juce::var read;
    // Reading the text back must join each escaped pair into one character, in values and in
    // property names alike.
    ASSERT_TRUE (CJSONText::parse (written, read).wasOk());
    EXPECT_EQ (name, read["name"].toString());
    EXPECT_TRUE (read.getDynamicObject()->hasProperty (juce::Identifier (name)));

    // Twice round stays the same.
    EXPECT_EQ (written, juce::JSON::toString (read, false));

    // A surrogate without its partner stands for no character: it becomes U+FFFD.
    const auto replacement = String::fromUTF8 ("\xef\xbf\xbd");
    EXPECT_EQ (replacement + "x", parseOrVoid (R"(["\ud83dx"])")[0].toString());
    EXPECT_EQ (replacement, parseOrVoid (R"(["\udca1"])")[0].toString());
    EXPECT_EQ (replacement + replacement, parseOrVoid (R"(["\ud83d\ud83d"])")[0].toString());
    EXPECT_EQ (String ("\\u12"), parseOrVoid (R"(["\\u12"])")[0].toString());
}

TEST (JSONText, BytesThatAreNotUTF8AreRepairedNotOverread)
{
    // The first string holds two three-byte lead bytes with no continuation. The second holds a
    // four-byte lead cut after one continuation byte. Each yields two U+FFFD characters, and the
    // following quote still ends each string.
    const char bytes[] = { '[', '"', 'a', (char) 0xe3, (char) 0xe3, '"', ',', ' ', '"', (char) 0xf0, (char) 0x9f, '"', ']' };
    juce::var result;
    ASSERT_TRUE (CJSONText::parse (bytes, sizeof (bytes), result).wasOk());
    const auto replacement = String::fromUTF8 ("\xef\xbf\xbd");
    EXPECT_EQ ("a" + replacement + replacement, result[0].toString());
    EXPECT_EQ (replacement + replacement, result[1].toString());

    // The same bytes handed over in a juce::String, which JUCE fills with whatever it is given.
    juce::var fromString;
    // The juce::String path must repair the bytes the same way, so both entries match the
    // byte-level parse.
    ASSERT_TRUE (CJSONText::parse (String::fromUTF8 (bytes, (int) sizeof (bytes)), fromString).wasOk());
    EXPECT_EQ (result[0].toString(), fromString[0].toString());
    EXPECT_EQ (result[1].toString(), fromString[1].toString());

    EXPECT_FALSE (CUTF8::isValid (bytes, sizeof (bytes)));
    for (const char* valid : { "", "plain", "\xc3\xa9", "\xf0\x9f\x92\xa1", "\xef\xbf\xbd" })
        EXPECT_TRUE (CUTF8::isValid (valid, strlen (valid))) << valid;
    // One sample of each kind the failure label names, in the same order: overlong, encoded
    // surrogate, above the highest code point, stray continuation byte, cut sequence.
    for (const char* invalid : { "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\x80", "\xe2\x82" })
        EXPECT_FALSE (CUTF8::isValid (invalid, strlen (invalid))) << "overlong, surrogate, too high, stray, cut";
    // The length 3 includes the embedded 0 byte, which isValid refuses.
    EXPECT_FALSE (CUTF8::isValid ("a\0b", 3)) << "a 0 byte";
}

TEST (JSONText, FilesAreReadWithTheirReason)
{
    // createTempFile gives an unused path, which createDirectory turns into a folder that
    // deleteRecursively removes at the end.
    const auto folder = juce::File::createTempFile ("json-text");
    ASSERT_TRUE (folder.createDirectory());

    juce::var result;
    // A missing file fails with a message that names it.
    const auto missing = CJSONText::parseFile (folder.getChildFile ("none.json"), result);
    EXPECT_TRUE (missing.failed());
    EXPECT_TRUE (missing.getErrorMessage().contains ("none.json"));

    const auto good = folder.getChildFile ("good.json");
    ASSERT_TRUE (good.replaceWithText ("{\"a\": [1, 2]}"));
    ASSERT_TRUE (CJSONText::parseFile (good, result).wasOk());
    EXPECT_EQ (2, (int) result["a"][1]);

    const auto bad = folder.getChildFile ("bad.json");
    ASSERT_TRUE (bad.replaceWithText ("{\"a\": [1, 2}"));
    EXPECT_TRUE (CJSONText::parseFile (bad, result).failed());
    // The refused file also clears the value that good.json left in result.
    EXPECT_TRUE (result.isVoid());

    folder.deleteRecursively();
}

TEST (JSONText, ANumberFollowedByMoreThanASeparatorIsRefused)
{
    // JUCE's reader would take the rest of such a token for an exponent of its own, unchecked.
    for (auto* text : { "[0e590000e5120950000", "[0e590000e5120950000]", "[1e5e5]", "[1e999999e5]",
                        "[1.5.3]", "[12a]", "[1e+-5]", "{\"a\": 1e99999999999999999e1}" })
    {
        // Each token has a second exponent, a second point, a letter or a doubled sign after the
        // number. All are refused as "not a number" with the value void, including the first,
        // whose array is also never closed.
        juce::var result;
        const auto outcome = CJSONText::parse (String (text), result);
        EXPECT_TRUE (outcome.failed()) << text;
        EXPECT_TRUE (outcome.getErrorMessage().contains ("not a number")) << text << ": " << outcome.getErrorMessage();
        EXPECT_TRUE (result.isVoid()) << text;
    }

    // Plain exponents, an upper-case E, a blank before a comma and -0 are still accepted.
    const auto fine = parseOrVoid ("[1e5,2.5E-3 ,-0,7]");
    ASSERT_EQ (4, fine.size());
    EXPECT_EQ (1.0e5, (double) fine[0]);
}

TEST (JSONText, AnEscapedNulBecomesTheReplacementCharacter)
{
    const auto value = parseOrVoid ("{\"a\": \"x\\u0000y\", \"b\": 1, \"c\": \"\\\\u0000\"}");
    EXPECT_EQ (String::fromUTF8 ("x\xef\xbf\xbdy"), value["a"].toString());
    EXPECT_EQ (1, (int) value["b"]) << "the rest of the file is read";
    EXPECT_EQ (String ("\\u0000"), value["c"].toString()) << "an escaped backslash is no escape";
}

namespace
{
// Text that ends where readable memory ends: a read past its last byte stops the test with SIGSEGV.
class TextBeforeAGuardPage
{
public:
    // Maps two pages, makes the second unreadable, and copies the text to the very end of the
    // first, so its last byte sits just before the guard page. If mapping or protecting fails, or
    // the text is longer than a page, bytes stays null, which each test asserts against.
    explicit TextBeforeAGuardPage (const std::string& text)
    {
        pageSize = (size_t) sysconf (_SC_PAGESIZE);
        pages = mmap (nullptr, 2 * pageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (pages == MAP_FAILED || text.size() > pageSize || mprotect (static_cast<char*> (pages) + pageSize, pageSize, PROT_NONE) != 0)
            return;
        // With 4096-byte pages and a 20-byte text, start is at offset 4076 and the last byte at
        // 4095.
        auto* start = static_cast<char*> (pages) + pageSize - text.size();
        std::memcpy (start, text.data(), text.size());
        bytes = start;
        size = text.size();
    }

    // pages keeps MAP_FAILED unless mmap succeeded, so only a real mapping is unmapped.
    ~TextBeforeAGuardPage()
    {
        if (pages != MAP_FAILED)
            munmap (pages, 2 * pageSize);
    }

    // Null until the constructor's setup succeeds.
    const char* bytes = nullptr;
    size_t size = 0;

private:
    size_t pageSize = 0;
    void* pages = MAP_FAILED;
};
} // namespace

TEST (JSONText, ANumberThatEndsTheTextIsReadWithinIt)
{
    // Each text ends right after a number, so looking one byte ahead for more digits or an
    // exponent would touch the guard page. parse refuses them all, yet prepare must accept each
    // one.
    for (auto* number : { "[1234567890123456789", "[99999999999999999999", "[- 99999999999999999999", "[1e9999999999",
                          "[0.000000000000000000000000000001e-999999", "99999999999999999999" })
    {
        const TextBeforeAGuardPage text (number);
        ASSERT_NE (nullptr, text.bytes);
        juce::var result;
        const auto outcome = CJSONText::parse (text.bytes, text.size, result);
        EXPECT_TRUE (outcome.failed()) << number;
        // A text starting with '[' fails at the missing close bracket; the bare number fails
        // because the top level must be an object or array.
        EXPECT_TRUE (outcome.getErrorMessage().contains (number[0] == '[' ? "Expected ',' or ']'" : "Expected '{' or '['"))
            << number << ": " << outcome.getErrorMessage();
        EXPECT_TRUE (result.isVoid()) << number;

        std::string prepared;
        EXPECT_TRUE (CJSONText::prepare (text.bytes, text.size, prepared).wasOk()) << number;
    }
}

TEST (JSONText, WholeNumbersAnInt64HoldsStayWhole)
{
    struct Case { const char* text; juce::int64 expected; };
    // Values up to int64's max stay int64: with a sign apart from the digits, or with leading
    // zeros. The exact value needs more than a double's 53 bits.
    const Case whole[] = {
        { "9223372036854775807", std::numeric_limits<juce::int64>::max() },
        { "-9223372036854775807", -std::numeric_limits<juce::int64>::max() },
        { "- 9223372036854775807", -std::numeric_limits<juce::int64>::max() },
        { "1000000000000000000", (juce::int64) 1000000000000000000 },
        { "0009223372036854775807", std::numeric_limits<juce::int64>::max() },
    };
    for (const auto& c : whole)
    {
        const auto value = parseOrVoid ("[" + String (c.text) + "]")[0];
        EXPECT_TRUE (value.isInt64()) << c.text;
        EXPECT_EQ (c.expected, (juce::int64) value) << c.text;
    }

    // One more than an int64 holds, and the fractions and exponents of 19 integer digits, are doubles.
    struct Fraction { const char* text; double expected; };
    // One past int64's max, and any fraction or exponent on 19 digits, become doubles, compared to
    // a relative 1e-15.
    const Fraction fractions[] = {
        { "9223372036854775808", 9223372036854775808.0 },
        { "-9223372036854775808", -9223372036854775808.0 },
        { "9999999999999999999", 1.0e19 },
        { "1234567890123456789.5", 1234567890123456789.5 },
        { "1234567890123456789e3", 1.234567890123456789e21 },
    };
    for (const auto& c : fractions)
    {
        const auto value = parseOrVoid ("[" + String (c.text) + "]")[0];
        EXPECT_TRUE (value.isDouble()) << c.text;
        EXPECT_NEAR (c.expected, (double) value, std::abs (c.expected) * 1.0e-15) << c.text;
    }
}

TEST (JSONText, AnyBlankJUCEsReaderTakesMayFollowANumber)
{
    // A vertical tab, a form feed and the other blanks, after numbers and between a sign and its digits.
    for (auto* text : { "[1\f]", "[1\v, 2\f,3\r\n]", "{\"a\": 5\f, \"b\": -\f7\v}", "[1.5\f]", "[-\v99999999999999999999\f]" })
    {
        // Vertical tab and form feed after numbers, and between a sign and its digits, must be
        // accepted and give the same value as JUCE reading the prepared text.
        juce::var ours, juces;
        const auto outcome = CJSONText::parse (String (text), ours);
        EXPECT_TRUE (outcome.wasOk()) << text << ": " << outcome.getErrorMessage();
        std::string prepared;
        ASSERT_TRUE (CJSONText::prepare (String (text), prepared).wasOk()) << text;
        ASSERT_TRUE (juce::JSON::parse (String::fromUTF8 (prepared.c_str()), juces).wasOk()) << text;
        EXPECT_TRUE (JSONValueMatch::same (juces, ours)) << text;
    }
    // -\f7 reads as -7, so the sign still applies across the blank.
    EXPECT_EQ (-7, (int) parseOrVoid ("{\"b\": -\f7\v}")["b"]);
}

TEST (JSONText, ARefusalSaysWhereInTheTextAsWritten)
{
    struct Case { const char* text; const char* error; };
    // Columns are 1-based in the original line even when text before the fault was rewritten. In
    // the first case "[", 20 digits, "," and a blank take columns 1 to 23, so @ is at 24.
    const Case cases[] = {
        // Rewritten before the fault: a long number, a sign apart from its digits, an escaped surrogate pair.
        { "[99999999999999999999, @]", "1:24: error: Syntax error" },
        { "[1e99999999, -  5, @]", "1:20: error: Syntax error" },
        { R"(["\ud83d\udca1", @])", "1:18: error: Syntax error" },
        { "{\n  \"a\": 99999999999999999999 x}", "2:29: error: Expected ',' or '}'" },
        { R"({"a": "\ud83d\udca1)", "1:20: error: Unexpected EOF in string constant" },
        { "[- 99999999999999999999", "1:24: error: Expected ',' or ']'" },
        // Columns count characters, not bytes.
        { "[\"\xc3\xa9\xe2\x82\xac\", @]", "1:8: error: Syntax error" },
        { "[\"\xc3\xa9\", 1x]", "1:8: not a number" },
        { "[@, 99999999999999999999]", "1:2: error: Syntax error" },
    };
    for (const auto& c : cases)
    {
        juce::var result;
        // The whole message, place included, is compared.
        EXPECT_EQ (String::fromUTF8 (c.error), CJSONText::parse (String::fromUTF8 (c.text), result).getErrorMessage()) << c.text;
    }
}

// Only blanks may follow the value: other text after it is not read, and its place is said (line and column in
// the text as written), whatever it holds, also what the reader would refuse inside a value.
TEST (JSONText, TextAfterTheValueIsSaidWithItsPlace)
{
    struct Case
    {
        const char* name;
        std::string text;
        int line, column;   // 0: nothing but blanks follows
    };
    // In {"a": 1}x the brace is character 8, so x sits at column 9. Lines count from 1, so three
    // lines down puts x at 3:4.
    const Case cases[] = {
        { "nothing after", "{\"a\": 1}", 0, 0 },
        { "every blank after", "{\"a\": 1} \t\n\v\f\r \n", 0, 0 },
        { "blanks before and after an array", "\n  [1, 2]\n\n", 0, 0 },
        { "a stray byte", "{\"a\": 1}x", 1, 9 },
        { "a stray byte after blanks and lines", "{\"a\": 1}\n\n   x", 3, 4 },
        { "a second value", "{\"cookie\": \"tavlodmx\"}\n{\"cookie\": \"tavlodmx\", \"fixtures\": {}}", 2, 1 },
        { "a second array", "[1] [2]", 1, 5 },
        { "a second member typed after the brace", "{\"a\": [{\"b\": 1}]}, {\"b\": 2}]}", 1, 18 },
        { "a closing bracket too many", "{\"a\": {}}}", 1, 10 },
        { "characters before count as one column each", "[\"\xc3\xa9\xe2\x82\xac\"] x", 1, 8 },
        { "after a number written again", "[99999999999999999999]  @", 1, 25 },
        { "a sign without digits, refused inside a value", "{} -", 1, 4 },
        { "nesting past the bound, refused inside a value", "{}" + std::string (300, '['), 1, 3 },
        { "a number followed by a letter, refused inside a value", "[] 1x", 1, 4 },
        { "a string never closed", "[] \"abc", 1, 4 },
        { "a NUL byte", std::string ("{}\0", 3), 1, 3 },
        { "bytes that are not UTF-8", "{}\xff\xfe", 1, 3 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::var value;
        // Starting the Place at 7,7 shows that parse writes both fields, with 0,0 when only blanks
        // follow.
        CJSONText::Place after { 7, 7 };
        const auto parsed = CJSONText::parse (c.text.data(), c.text.size(), value, &after);
        // Text after the value does not make parse fail; parse only reports where that text
        // starts.
        ASSERT_TRUE (parsed.wasOk()) << parsed.getErrorMessage();
        EXPECT_TRUE (value.isObject() || value.isArray());
        EXPECT_EQ (c.line, after.line);
        EXPECT_EQ (c.column, after.column);

        // A reader that takes one value refuses the text with the place, as any other mistake.
        juce::var whole { 1 };
        const auto wholeText = String::fromUTF8 (c.text.data(), (int) c.text.size());
        // parseWhole refuses the same text with that place and leaves the var void, even though
        // whole started as 1.
        const auto refusal = CJSONText::parseWhole (wholeText, whole);
        if (c.line == 0)
        {
            EXPECT_TRUE (refusal.wasOk()) << refusal.getErrorMessage();
            continue;
        }
        // A juce::String ends at a NUL byte: the text before it is whole.
        if (c.text.find ('\0') != std::string::npos)
            continue;
        EXPECT_EQ (String (c.line) + ":" + String (c.column) + ": error: Text after the end of the value", refusal.getErrorMessage());
        EXPECT_TRUE (whole.isVoid());
    }

    // A value that is refused is no value with text after it.
    CJSONText::Place after;
    juce::var value;
    EXPECT_TRUE (CJSONText::parse (String ("{\"a\": } x"), value, &after).failed());
    EXPECT_FALSE (after.isFound());
}
