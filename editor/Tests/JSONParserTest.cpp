/*
 * Compares CJSONText::parse with JUCE's own parser run on the text that CJSONText::prepare
 * produces. Both must give the same error message for every input, and on success values that
 * JSONValueMatch::same finds equal. bigObject and bigArray build texts large enough that their
 * containers are read by threads of their own, with optional faults planted deep inside. ours and
 * juces run the two paths on one std::string. The tests cover large texts with errors in and
 * around those containers, small texts with JUCE's quirks, and objects with many members and
 * repeated names.
 */
#include "CJSONText.h"
#include "JSONValueMatch.h"

#include <gtest/gtest.h>

// Project files are read by a parser of our own, which reads the large containers of a large file on
// several threads. Whatever the text, the value and any error must be exactly those of JUCE's parser
// reading the same prepared text in one go.

namespace
{
// A container of many cue-like objects, large enough to be read by a thread of its own. The member
// `broken` (when given) has `faultyField` in place of its last field.
std::string bigObject (int seed, int members = 1500, int broken = -1, const std::string& faultyField = {})
{
    std::string text = "{";
    for (int i = 0; i < members; ++i)
    {
        if (i > 0)
            text += ",\n    ";
        // Values vary with seed and index: for seed 1 and i = 2, endValue is (74 + 1) % 100 = 75,
        // then ".", then 1 % 7 = 1, then "5", giving 75.15. The name puts an escape, quotes and
        // brackets inside a string, where they must not count as nesting. The member at index
        // broken gets faultyField instead of list; with the default -1 no index matches and the
        // text is well formed.
        text += "\"" + std::to_string (i + 1) + "\": {\"endValue\": " + std::to_string ((i * 37 + seed) % 100) + "."
                + std::to_string (seed % 7) + "5, \"name\": \"cue \\u00e9 'quoted' [x] {y}\", \"n\": " + std::to_string (i * seed)
                + ", \"on\": true, \"off\": null, " + (i == broken ? faultyField : "\"list\": [1, -2, 3e2]") + "}";
    }
    return text + "}";
}

// Two 700-member objects inside an array, so arrays as well as objects hold the large containers.
std::string bigArray (int seed) { return "[" + bigObject (seed, 700) + ", " + bigObject (seed + 1, 700) + "]"; }

// The result starts as ok, so an error message can be compared on both sides even when nothing
// failed.
struct Reading
{
    juce::Result result = juce::Result::ok();
    juce::var value;
};

Reading ours (const std::string& text)
{
    Reading reading;
    // The raw bytes are passed with their length, not as a NUL-terminated string.
    reading.result = CJSONText::parse (text.data(), text.size(), reading.value);
    return reading;
}

Reading juces (const std::string& text)
{
    std::string prepared;
    Reading reading;
    // If prepare refuses the text, its error is the reference. Otherwise JUCE parses the prepared
    // text, read back as UTF-8 from its NUL-terminated copy.
    reading.result = CJSONText::prepare (text.data(), text.size(), prepared);
    if (reading.result.wasOk())
        reading.result = juce::JSON::parse (juce::String::fromUTF8 (prepared.c_str()), reading.value);
    return reading;
}
} // namespace

TEST (JSONParser, LargeTextsReadSideBySideGiveJUCEsValueOrError)
{
    // Big objects sit two levels down under cuelists, so threaded containers also occur below the
    // top level.
    const auto cuelists = "{\"1\": {\"name\": \"A\", \"cues\": " + bigObject (1) + "}, \"2\": {\"cues\": " + bigObject (2)
                          + "}, \"3\": " + bigObject (3) + "}";
    struct Case
    {
        const char* name;
        std::string text;
    };
    // Each text is valid apart from its named fault. Faults sit inside a large member (index 1000
    // or 700 of 1500, or the last, 1499, left unclosed) or in the frame between large members, and
    // both parsers must name the same error.
    const Case cases[] = {
        { "project-like", "{\"cookie\": \"tavlodmx\", \"version\": 197382, \"fixtures\": " + bigObject (4)
                              + ", \"cuelists\": " + cuelists + ", \"list\": " + bigArray (5) + ", \"tail\": [1, 2]}" },
        { "top-level array", "[" + bigObject (6) + ", 7, " + bigObject (7) + "]" },
        // A later duplicate replaces the earlier value in the earlier place, big or small.
        { "duplicates", "{\"a\": " + bigObject (8) + ", \"b\": " + bigObject (9) + ", \"a\": 5, \"b\": " + bigObject (10)
                            + ", \"c\": " + bigObject (11) + "}" },
        { "trailing commas and text", "{\"a\": " + bigObject (12) + ", \"b\": " + bigObject (13) + ",} and more" },
        // Errors deep inside a container read by a thread, and in the frame around them.
        { "missing colon inside", "{\"a\": " + bigObject (14) + ", \"b\": " + bigObject (15, 1500, 1000, "\"x\" 1") + "}" },
        { "broken word inside", "{\"a\": " + bigObject (16) + ", \"b\": " + bigObject (17, 1500, 700, "\"x\": tru") + "}" },
        { "unclosed inside", "{\"a\": " + bigObject (26, 1500, 1499, "\"x\": [1, 2") + ", \"b\": " + bigObject (27) + "}" },
        { "missing comma in frame", "{\"a\": " + bigObject (18) + " \"b\": " + bigObject (19) + "}" },
        { "unclosed", "{\"a\": " + bigObject (20) + ", \"b\": " + bigObject (21) },
        { "mismatched bracket", "{\"a\": " + bigObject (22) + ", \"b\": " + bigObject (23) + "]}" },
        { "empty name", "{\"a\": " + bigObject (24) + ", \"\": " + bigObject (25) + "}" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto mine = ours (c.text);
        const auto reference = juces (c.text);
        // Messages are compared for every case, so an ok on one side and an error on the other
        // fails here. Values are compared only when JUCE succeeded, since a failed parse has no
        // value to match.
        EXPECT_EQ (reference.result.getErrorMessage(), mine.result.getErrorMessage());
        if (reference.result.wasOk())
        {
            EXPECT_TRUE (JSONValueMatch::same (reference.value, mine.value));
        }
    }
}

TEST (JSONParser, SmallTextsKeepJUCEsQuirks)
{
    const char* cases[] = {
        R"({"a": 1, "b": [1.5, -2, "x\u00e9\n", true, false, null], "c": {"d": 1e3}})",
        "[ 'single', \"esc\\a\\q\\/\", - 5, 9223372036854775807, 2147483648, -2147483648, 0.1 ]",
        R"({"a" 1})", R"({"a": [1, 2,], "": 3})", "[1, 2", R"({"\u12": 1})", "   ", R"({"a": tru})", R"({"a": "open)",
        "{\"\xc3\xbc\": \"raw \xe2\x82\xac\", \"dup\": 1, \"dup\": 2} trailing", "x", "{\"a\":\n\n  @}",
    };
    for (const char* text : cases)
    {
        SCOPED_TRACE (text);
        const auto mine = ours (text);
        const auto reference = juces (text);
        EXPECT_EQ (reference.result.getErrorMessage(), mine.result.getErrorMessage());
        if (reference.result.wasOk())
        {
            EXPECT_TRUE (JSONValueMatch::same (reference.value, mine.value));
        }
    }
}

TEST (JSONParser, ObjectsOfManyMembersKeepJUCEsOrderAndDuplicates)
{
    // Members "m0" to "m<count - 1>", then the given repeats.
    auto object = [] (int count, const std::string& repeats, const std::string& inner = "0")
    {
        std::string text = "{";
        // Member m3 holds inner instead of its index, so an object can be nested at a known place.
        // Every member is followed by ", ", so with empty repeats the text ends in a trailing
        // comma before the brace.
        for (int i = 0; i < count; ++i)
            text += "\"m" + std::to_string (i) + "\": " + (i == 3 ? inner : std::to_string (i)) + ", ";
        return text + repeats + "}";
    };
    struct Case
    {
        const char* name;
        std::string text;
    };
    // The counts put repeats among few (5), middling (15) and many (40) members. In the 15-member
    // case m15 is first a new name and later a repeat, and m16 grows the object again.
    const Case cases[] = {
        { "repeats among few members", object (5, R"("m0": 9, "m4": "x", "m2": 2, "m0": 1.0)") },
        { "repeats among many members", object (40, R"("m0": 9, "m39": "x", "m20": 20, "m17": 1.0, "new": 1, "new": [1])") },
        { "a repeat as the members grow past a few", object (15, R"("m1": 5, "m15": 1, "m2": 7, "m15": 2, "m16": 3)") },
        { "the same names in an inner object", object (40, R"("m3": {"m0": 1}, "m0": 2)", object (30, R"("m0": 1, "m31": 1)")) },
        { "a repeated large value", "{\"a\": " + object (50, "") + ", \"b\": 1, \"a\": " + object (50, "") + "}" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto mine = ours (c.text);
        const auto reference = juces (c.text);
        // ASSERT ends the whole test, not just this case, if JUCE refuses a text; every text here
        // is expected to be valid.
        ASSERT_TRUE (reference.result.wasOk()) << reference.result.getErrorMessage();
        EXPECT_TRUE (mine.result.wasOk()) << mine.result.getErrorMessage();
        EXPECT_TRUE (JSONValueMatch::same (reference.value, mine.value));
    }
}
