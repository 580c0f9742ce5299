/*
 * Tests a sequence event's JSON form and its copying: key order, timed-value formatting, round
 * trips, reading of bad input, and how a copy treats its replay state. Each test sets public
 * fields, writes them with toJSON, reads them back with fromJSON and compares field by field.
 */
#include "CSequenceEvent.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

using juce::String;

namespace
{
juce::var parse (const String& text)
{
    return juce::JSON::parse (text);
}
} // namespace

TEST (SequenceEvent, WritesItsKeysInOrderWithTheFileFormatsSpelling)
{
    CSequenceEvent event;
    event.time = 1.5;
    event.lane = 0.7f;
    event.executerID = 65537;
    event.argument = 1.0f;
    event.buttonMode = 2;

    const auto json = event.toJSON();
    auto* object = json.getDynamicObject();
    ASSERT_NE (nullptr, object);

    // The dynamic object keeps its properties in insertion order, so this list shows the order in
    // which toJSON writes them; the lane goes out under "y", and every key is expected exactly as
    // spelled here.
    juce::StringArray keys;
    for (const auto& property : object->getProperties())
        keys.add (property.name.toString());
    EXPECT_EQ (juce::StringArray ({ "time", "y", "executerID", "arguemnt", "buttonMode", "faderMode" }), keys);
}

TEST (SequenceEvent, TimedValuesAreWrittenWithTwoAndThreeDecimals)
{
    CSequenceEvent event;
    event.faderMode = 1;
    event.timedValues.add ({ 0.004, 0.5f });
    event.timedValues.add ({ 0.37, 0.6124f });
    event.timedValues.add ({ 12.0, 1.0f });
    // Offsets get two decimals and values three, with single spaces between the pairs: 0.004
    // becomes 0.00 and 0.6124 becomes 0.612.
    EXPECT_EQ (String ("0.00,0.500 0.37,0.612 12.00,1.000"), event.toJSON()["timedValues"].toString());
    // The duration is the last pair's offset, 12 here; an event with no timed values reports 1 s.
    EXPECT_DOUBLE_EQ (12.0, event.getDuration());

    CSequenceEvent none;
    EXPECT_DOUBLE_EQ (1.0, none.getDuration());
}

TEST (SequenceEvent, ReadsBackWhatItWrote)
{
    CSequenceEvent event;
    event.time = 42.25;
    event.lane = 0.3f;
    event.executerID = (3 << 16) | 7;
    event.argument = 0.8f;
    event.buttonMode = 0;
    event.faderMode = 1;
    event.timedValues.add ({ 0.0, 0.2f });
    event.timedValues.add ({ 0.5, 0.8f });

    CSequenceEvent copy;
    ASSERT_TRUE (copy.fromJSON (parse (juce::JSON::toString (event.toJSON()))));
    EXPECT_DOUBLE_EQ (42.25, copy.time);
    EXPECT_FLOAT_EQ (0.3f, copy.lane);
    EXPECT_EQ ((3 << 16) | 7, copy.executerID);
    EXPECT_FLOAT_EQ (0.8f, copy.argument);
    EXPECT_EQ (1, copy.faderMode);
    ASSERT_EQ (2, copy.timedValues.size());
    EXPECT_DOUBLE_EQ (0.5, copy.timedValues[1].offset);
    EXPECT_FLOAT_EQ (0.8f, copy.timedValues[1].value);
    // The keys listed above do not include lastApplied, so a freshly read event starts at -1, with
    // nothing replayed yet.
    EXPECT_EQ (-1, copy.lastApplied);
}

TEST (SequenceEvent, MalformedTimedValuePairsAreSkipped)
{
    struct Case { const char* text; std::vector<std::pair<double, float>> pairs; };
    // Each case pairs a timedValues text with the pairs that should survive. A triple, words, a
    // lone number, NaN, infinity and the overflowing 1e999 are dropped; a doubled space between
    // pairs and a negative offset are accepted.
    const Case cases[] = {
        { "1,2,3 0.5,0.7", { { 0.5, 0.7f } } },
        { "0.1,0.2  0.3,0.4", { { 0.1, 0.2f }, { 0.3, 0.4f } } },
        { "abc,0.5 0.5,def 0.5 ,", {} },
        { "nan,0.5 0.2,inf 1e999,1", {} },
        { "-0.25,0.5", { { -0.25, 0.5f } } },
        { "", {} },
    };

    for (const auto& c : cases)
    {
        auto* json = new juce::DynamicObject();
        json->setProperty ("timedValues", c.text);
        CSequenceEvent event;
        // A bad pair never makes the whole read fail.
        ASSERT_TRUE (event.fromJSON (juce::var (json)));
        ASSERT_EQ ((int) c.pairs.size(), event.timedValues.size()) << c.text;
        for (size_t i = 0; i < c.pairs.size(); ++i)
        {
            EXPECT_DOUBLE_EQ (c.pairs[i].first, event.timedValues[(int) i].offset) << c.text;
            EXPECT_FLOAT_EQ (c.pairs[i].second, event.timedValues[(int) i].value) << c.text;
        }
    }
}

TEST (SequenceEvent, MissingOrUnreadableFieldsReadAsZero)
{
    CSequenceEvent event;
    // Wrong types and an executerID of 1e20 all read as zero or empty, and fromJSON still returns
    // true. The wrong types here are a string for time, an array for arguemnt, null for faderMode
    // and a number for timedValues.
    ASSERT_TRUE (event.fromJSON (parse (R"({"time":"soon","executerID":1e20,"arguemnt":[1],"buttonMode":"x",
                                           "faderMode":null,"timedValues":7})")));
    EXPECT_EQ (0.0, event.time);
    EXPECT_EQ (0.0f, event.lane); // no "y": lane 0
    EXPECT_EQ (0, event.executerID);
    EXPECT_EQ (0.0f, event.argument);
    EXPECT_EQ (0, event.buttonMode);
    EXPECT_EQ (0, event.faderMode);
    EXPECT_TRUE (event.timedValues.isEmpty());

    CSequenceEvent negative;
    negative.fromJSON (parse (R"({"executerID":-5,"time":2.5,"y":0.4})"));
    // A negative executerID also reads as 0, while the valid fields beside it are kept.
    EXPECT_EQ (0, negative.executerID);
    EXPECT_EQ (2.5, negative.time);
    EXPECT_FLOAT_EQ (0.4f, negative.lane);
}

TEST (SequenceEvent, CopyStartsItsReplayAfresh)
{
    CSequenceEvent event;
    event.time = 3.0;
    event.faderMode = 1;
    event.timedValues.add ({ 0.0, 0.1f });
    event.lastApplied = 0;

    CSequenceEvent copy (event);
    EXPECT_EQ (3.0, copy.time);
    EXPECT_EQ (1, copy.timedValues.size());
    // The copy takes every field but resets lastApplied from 0 to -1.
    EXPECT_EQ (-1, copy.lastApplied);

    CSequenceEvent later;
    later.time = 3.5;
    // compareElements orders by time alone: 3.0 before 3.5 gives -1, and the copy at the same 3.0
    // compares equal.
    EXPECT_EQ (-1, CSequenceEvent::compareElements (&event, &later));
    EXPECT_EQ (1, CSequenceEvent::compareElements (&later, &event));
    EXPECT_EQ (0, CSequenceEvent::compareElements (&event, &copy));
}
