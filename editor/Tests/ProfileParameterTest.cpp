/*
 * Checks the channel and parameter types that profiles are built from. CChannel holds a coarse and
 * an optional fine DMX channel, gives the resolution, writes a normalised value into a byte block,
 * and rounds to bytes. CParameter reads one parameter entry from JSON: its channels, type, enabled
 * state, default and highlight, and the named option ranges that map a value to an option index.
 * The cases are kept as tables so that each rule shows with its input and the expected numbers.
 */
#include "CChannel.h"
#include "CParameter.h"
#include "ValueTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <limits>
#include <vector>

using juce::String;
using ValueTestSupport::parse;

TEST (ProfileParameter, ChannelResolutionAndRange)
{
    // One channel gives 255 steps and coarse plus fine gives 65535; a fine channel without a
    // coarse one counts as no channel and gives resolution 1.
    EXPECT_EQ (1, CChannel().getResolution());
    EXPECT_EQ (255, CChannel (5, 0).getResolution());
    EXPECT_EQ (65535, CChannel (5, 6).getResolution());
    EXPECT_EQ (1, CChannel (0, 6).getResolution());

    // Channel numbers outside 1 to 512 become 0 for both coarse and fine.
    const CChannel outside (513, 600);
    EXPECT_EQ (0, outside.getCoarse());
    EXPECT_EQ (0, outside.getFine());
    EXPECT_EQ (512, CChannel (512, 1).getCoarse());
    // Large numbers are refused, not wrapped into range.
    EXPECT_EQ (0, CChannel (65536 + 5, 0).getCoarse());
}

TEST (ProfileParameter, ChannelWritesBytes)
{
    // coarse and fine are 1-based positions in the block. The 16-bit expectations fit coarse =
    // floor(v·255) and fine = round(fraction·255); for example 0.25 gives 63.75, so the bytes are
    // 63 and round(0.75·255 = 191.25) = 191.
    struct Case { const char* name; int coarse, fine, blockSize; float value; std::vector<int> expected; };
    const Case cases[] = {
        { "8-bit half rounds up",            1, 0, 2,  0.5f,  { 128, 0 } },
        { "8-bit full",                      1, 0, 2,  1.0f,  { 255, 0 } },
        { "16-bit half: floor and round",    1, 2, 2,  0.5f,  { 127, 128 } },
        { "16-bit full leaves fine at 0",    1, 2, 2,  1.0f,  { 255, 0 } },
        { "16-bit quarter",                  1, 2, 2,  0.25f, { 63, 191 } },
        { "fine before coarse",              2, 1, 2,  0.25f, { 191, 63 } },
        { "above 1 is limited",              1, 2, 2,  1.2f,  { 255, 0 } },
        { "below 0 is limited",              1, 0, 2,  -1.0f, { 0, 0 } },
        { "coarse past the block",           3, 0, 2,  1.0f,  { 0, 0 } },
        { "fine past the block rounds 8-bit", 1, 3, 2, 0.5f,  { 128, 0 } },
        { "no channel",                      0, 0, 2,  1.0f,  { 0, 0 } },
    };

    for (const auto& c : cases)
    {
        // The block has four zeroed bytes but only the first blockSize are offered, so byte 2
        // shows whether anything was written past the block.
        juce::uint8 block[4] = {};
        CChannel (c.coarse, c.fine).write (block, c.blockSize, c.value);
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ (c.expected[i], block[i]) << c.name << ", byte " << i;
        EXPECT_EQ (0, block[2]) << c.name << ": nothing past the block";
    }
}

// The render rounds bytes without the library call; it must round exactly as std::lround does, halves
// away from zero included, for every level a channel can be given.
TEST (ProfileParameter, ByteRoundingMatchesTheLibraryOnEveryLevel)
{
    int checked = 0;
    const auto check = [&checked] (float x)
    {
        ++checked;
        // lround gives 0 to 255 for every level checked here, so the cast to a byte loses nothing.
        if (CChannel::roundToByte (x) != (juce::uint8) std::lround (x))
            ADD_FAILURE() << "x = " << std::setprecision (10) << x;
    };

    // Every float around every half step, and a dense sweep of the rest.
    for (int k = 0; k <= 254; ++k)
    {
        // From k + 0.5 the loop steps 64 floats down and then checks 128 consecutive floats
        // upward, so every representable value right around each half step is covered.
        float x = (float) k + 0.5f;
        for (int step = 0; step < 64; ++step)
            x = std::nextafter (x, 0.0f);
        for (int step = 0; step < 128; ++step, x = std::nextafter (x, 256.0f))
            check (x);
    }
    // The step is 2^-10 and exactly representable, so x advances without drift and covers 0 to 255
    // in 261121 values.
    for (float x = 0.0f; x <= 255.0f; x += 0.0009765625f)
        check (x);
    // Among the edge values, 0.49999997f is the float just below 0.5; adding 0.5 to it in float
    // arithmetic rounds to 1.0, while lround gives 0.
    for (float x : { 0.0f, 1.0e-30f, std::numeric_limits<float>::denorm_min(), 0.49999997f, 254.5f, 255.0f })
        check (x);
    // The three loops together pass 250000 checks, so this fails if a loop stops running.
    EXPECT_GT (checked, 250000);
}

TEST (ProfileParameter, ReadsChannelTypeAndEnabled)
{
    // A string channel such as "5,6" gives coarse and fine, and any third value is ignored. Type
    // names are lowercased, and unknown ones become "generic". An entry with no usable channel is
    // disabled but keeps a known type.
    struct Case { const char* json; int coarse, fine; bool enabled; const char* type; };
    const Case cases[] = {
        { R"({"type": "dimmer.dimmer", "channel": "5,6"})",  5, 6, true,  "dimmer.dimmer" },
        { R"({"type": "COLOR.Red", "channel": 5})",          5, 0, true,  "color.red" },
        { R"({"type": "color.rde", "channel": "5"})",        5, 0, true,  "generic" },
        { R"({"channel": "7,8,9"})",                         7, 8, true,  "generic" },
        { R"({"channel": "7,,9"})",                          7, 0, true,  "generic" },
        { R"({"channel": 0})",                               0, 0, false, "generic" },
        { R"({"channel": ""})",                              0, 0, false, "generic" },
        { R"({"channel": "abc"})",                           0, 0, false, "generic" },
        { R"({"type": "pos.pan"})",                          0, 0, false, "pos.pan" },
        // A channel outside 1..512 is dropped, but the parameter stays enabled and writes nothing.
        { R"({"channel": 600})",                             0, 0, true,  "generic" },
    };

    for (const auto& c : cases)
    {
        const CParameter parameter (parse (c.json));
        EXPECT_EQ (c.coarse, parameter.getChannel().getCoarse()) << c.json;
        EXPECT_EQ (c.fine, parameter.getChannel().getFine()) << c.json;
        EXPECT_EQ (c.enabled, parameter.isEnabled()) << c.json;
        EXPECT_EQ (String (c.type), parameter.getType()) << c.json;
    }

    // A default-constructed parameter has no channel, so it is disabled and generic.
    EXPECT_FALSE (CParameter().isEnabled());
    EXPECT_EQ (String ("generic"), CParameter().getType());
}

TEST (ProfileParameter, DefaultAndHighlightAboveOneAreDMXValues)
{
    // Values above 1 are divided by the resolution: 128 becomes 128/255 on one channel and
    // 128/65535 on two. 1 and 0.5 are taken as fractions already. A dropped channel has resolution
    // 1, so 128 stays 128. A dimmer's highlight comes out as 1 whatever the file gives.
    struct Case { const char* json; float defaultValue, highlight; };
    const Case cases[] = {
        { R"({"channel": 1, "default": 128})",                    128.0f / 255.0f, 0.0f },
        { R"({"channel": "1,2", "default": 128})",                128.0f / 65535.0f, 0.0f },
        { R"({"channel": 1, "default": 1})",                      1.0f, 0.0f },
        { R"({"channel": 1, "default": 0.5, "highlight": 200})",  0.5f, 200.0f / 255.0f },
        { R"({"channel": 600, "default": 128})",                  128.0f, 0.0f },
        { R"({"type": "dimmer.dimmer", "channel": 1, "highlight": 0.2})", 0.0f, 1.0f },
    };

    for (const auto& c : cases)
    {
        const CParameter parameter (parse (c.json));
        EXPECT_FLOAT_EQ (c.defaultValue, parameter.getDefault()) << c.json;
        EXPECT_FLOAT_EQ (c.highlight, parameter.getHighlight()) << c.json;
    }
}

TEST (ProfileParameter, OptionsAreReadInOrderAndWidenedOnSixteenBit)
{
    struct Range { int start, end; };
    struct Case { const char* json; std::vector<Range> ranges; };
    // Ranges are half-open, so the end is the last value plus one. On 16-bit, 8-bit bounds are
    // multiplied by 257: 127·257 + 1 = 32640, 128·257 = 32896, 255·257 + 1 = 65536. Bounds above
    // 255 are taken as 16-bit already, reversed bounds are swapped, and a single number is a range
    // of one.
    const Case cases[] = {
        { R"({"channel": 1, "options": {"0-127": "Open", "128-255": "Red"}})",       { { 0, 128 }, { 128, 256 } } },
        { R"({"channel": "1,2", "options": {"0-127": "Open", "128-255": "Red"}})",   { { 0, 32640 }, { 32896, 65536 } } },
        // Already in 16-bit units: kept as they are.
        { R"({"channel": "1,2", "options": {"0-100": "A", "101-65535": "B"}})",      { { 0, 101 }, { 101, 65536 } } },
        { R"({"channel": 1, "options": {"200-100": "Swapped", "42": "Single"}})",    { { 100, 201 }, { 42, 43 } } },
        { R"({"channel": 1, "options": "not an object"})",                           {} },
    };

    for (const auto& c : cases)
    {
        const CParameter parameter (parse (c.json));
        const auto options = parameter.getOptions();
        ASSERT_EQ ((int) c.ranges.size(), options.size()) << c.json;
        for (int i = 0; i < options.size(); ++i)
        {
            EXPECT_EQ (c.ranges[(size_t) i].start, options[i].range.getStart()) << c.json << " option " << i;
            EXPECT_EQ (c.ranges[(size_t) i].end, options[i].range.getEnd()) << c.json << " option " << i;
        }
    }

    const CParameter named (parse (R"({"channel": 1, "options": {"0-127": "Open", "128-255": "Red"}})"));
    EXPECT_EQ (String ("Open"), named.getOption (0).name);
    EXPECT_EQ (String ("Red"), named.getOption (1).name);
    // An index past the end gives an option with an empty name, and a negative index gives an
    // empty range.
    EXPECT_EQ (String(), named.getOption (2).name);
    EXPECT_TRUE (named.getOption (-1).range.isEmpty());
}

TEST (ProfileParameter, OptionIndexRoundsTheDMXPosition)
{
    const CParameter eightBit (parse (R"({"channel": 1, "options": {"0-127": "Open", "128-255": "Red"}})"));
    // The value is scaled by 255 and rounded before the ranges are searched.
    EXPECT_EQ (0, eightBit.getOptionIndex (0.0f));
    EXPECT_EQ (0, eightBit.getOptionIndex (127.0f / 255.0f));
    EXPECT_EQ (1, eightBit.getOptionIndex (0.5f)); // 127.5 rounds up to 128
    EXPECT_EQ (1, eightBit.getOptionIndex (1.0f));

    const CParameter sixteenBit (parse (R"({"channel": "1,2", "options": {"0-127": "Open", "128-255": "Red"}})"));
    EXPECT_EQ (0, sixteenBit.getOptionIndex (32639.0f / 65535.0f));
    // 32700 lies between 32640 and 32896, the gap the ×257 widening leaves between the two ranges,
    // so no option matches.
    EXPECT_EQ (-1, sixteenBit.getOptionIndex (32700.0f / 65535.0f)); // the gap left by widening
    EXPECT_EQ (1, sixteenBit.getOptionIndex (1.0f));

    EXPECT_EQ (-1, CParameter (parse (R"({"channel": 1})")).getOptionIndex (0.5f));
}
