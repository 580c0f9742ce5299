/*
 * Checks the easing curves, the cubic Bezier evaluator and the number-list helpers against fixed
 * values and against references built in the tests themselves. The easing tests compare the named
 * curves easeIn, easeOut and easeInOut with applyEasing, which picks a curve by its number and
 * answers linearly for a number it does not know. The Bezier test finds its expected values by its
 * own bisection in doubles. The number-list tests fix the text forms: dashed text for float
 * arrays, space-separated properties on a DynamicObject, and a comma pair for points.
 */
#include "CubicBezier.h"
#include "Easing.h"
#include "NumberLists.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

using juce::String;

TEST (Easing, CurvesAtKnownPoints)
{
    // Each row names a curve by function pointer, the progress, the expected value and the allowed
    // error; the endpoint rows use a tolerance of zero, so 0 and 1 must map exactly.
    struct Case { float (*curve) (float); float p; float expected; float tolerance; };
    // easeIn and easeOut mirror each other at the middle (0.3154 + 0.6846 = 1), and easeInOut must
    // land on 0.5 there.
    const Case cases[] = {
        { easeIn, 0.0f, 0.0f, 0.0f },       { easeIn, 1.0f, 1.0f, 0.0f },
        { easeOut, 0.0f, 0.0f, 0.0f },      { easeOut, 1.0f, 1.0f, 0.0f },
        { easeInOut, 0.0f, 0.0f, 0.0f },    { easeInOut, 1.0f, 1.0f, 0.0f },
        { easeInOut, 0.5f, 0.5f, 1.0e-6f },
        { easeIn, 0.5f, 0.3154f, 1.0e-3f }, { easeOut, 0.5f, 0.6846f, 1.0e-3f },
        { easeIn, 0.25f, 0.0935f, 1.0e-3f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (c.expected, c.curve (c.p), c.tolerance) << "p = " << c.p;
}

TEST (Easing, CurvesRiseMonotonicallyAndUnknownCurvesAreLinear)
{
    // The loop assumes the eased curves have consecutive ids from curveEaseIn to curveEaseInOut.
    for (int curve = curveEaseIn; curve <= curveEaseInOut; ++curve)
    {
        // Starts at 0 because every curve starts at 0, so the first sample at 0.01 is compared
        // with that.
        float previous = 0.0f;
        for (int i = 1; i <= 100; ++i)
        {
            const float y = applyEasing (curve, (float) i / 100.0f);
            EXPECT_GE (y, previous) << "curve " << curve << " at " << i;
            previous = y;
        }
    }

    EXPECT_FLOAT_EQ (0.3f, applyEasing (curveLinear, 0.3f));
    // An id no curve has, here 7, also returns the progress unchanged.
    EXPECT_FLOAT_EQ (0.3f, applyEasing (7, 0.3f));
}

// applyEasing keeps its last answer per curve: asked in any order, with progress repeated, interleaved
// or new, it must answer exactly as the curves themselves do.
TEST (Easing, RepeatedAndInterleavedProgressGivesTheCurvesOwnAnswers)
{
    // Indexed by curve - 1 below, so this order must follow the curve ids, with curveEaseIn at 1
    // and curveEaseInOut at 3.
    float (*const curves[]) (float) = { easeIn, easeOut, easeInOut };
    // Values repeat, return to earlier ones and reach both ends, and the whole list runs twice, so
    // any answer remembered from the first round is asked for again.
    const float progress[] = { 0.3f, 0.3f, 0.7f, 0.3f, 0.0f, 1.0f, 0.7f, 0.7f, 0.5f };

    for (int round = 0; round < 2; ++round)
        for (float p : progress)
            for (int curve = curveEaseIn; curve <= curveEaseInOut; ++curve)
            {
                EXPECT_EQ (curves[curve - 1] (p), applyEasing (curve, p)) << "curve " << curve << " at " << p;
                // A linear call between each eased call, so that calls of different curves
                // interleave.
                EXPECT_EQ (p, applyEasing (curveLinear, p));
            }
}

TEST (Easing, BezierMatchesTheCurveWhereverItsSlopeIs)
{
    // The last curve is flat in x at t = 0.5, so points near x = 0.5 go through the bisection.
    struct Case { float x1, y1, x2, y2; double tolerance; };
    // The looser tolerance of the last case allows for the flat stretch, where a tiny error in x
    // moves y a long way.
    const Case cases[] = {
        { 0.42f, 0.0f, 1.0f, 1.0f, 1.0e-4 },
        { 0.0f, 0.0f, 0.58f, 1.0f, 1.0e-4 },
        { 0.42f, 0.0f, 0.58f, 1.0f, 1.0e-4 },
        { 1.0f, 0.0f, 0.0f, 1.0f, 1.0e-2 },
    };

    for (const auto& c : cases)
    {
        // One Bezier coordinate with end values 0 and 1 and control values a1 and a2, written in
        // Horner form: it expands to 3·a1·t(1−t)² + 3·a2·t²(1−t) + t³.
        const auto coordinate = [] (double t, double a1, double a2)
        { return ((1.0 - 3.0 * a2 + 3.0 * a1) * t * t + (3.0 * a2 - 6.0 * a1) * t + 3.0 * a1) * t; };

        const CubicBezier curve (c.x1, c.y1, c.x2, c.y2);
        // Points cluster around 0.5, the flat point of the last curve, and sit close to both ends.
        for (double x : { 0.001, 0.05, 0.2, 0.45, 0.499, 0.4999, 0.5, 0.5001, 0.501, 0.55, 0.8, 0.999 })
        {
            // Reference: x(t) rises over 0..1, so a long bisection in doubles finds t.
            double a = 0.0, b = 1.0;
            // Sixty halvings shrink [0, 1] below double resolution; when x at the midpoint
            // overshoots, b moves down, otherwise a moves up, so x(a) ≤ x ≤ x(b) throughout.
            for (int step = 0; step < 60; ++step)
                (coordinate ((a + b) / 2.0, c.x1, c.x2) > x ? b : a) = (a + b) / 2.0;

            // The expected y is the same polynomial at the lower bracket end, with y1 and y2 as
            // control values.
            EXPECT_NEAR (coordinate (a, c.y1, c.y2), curve.evaluate ((float) x), c.tolerance)
                << "curve " << c.x1 << " " << c.y1 << " " << c.x2 << " " << c.y2 << " at x = " << x;
        }
    }
}

TEST (NumberLists, FloatArraysAsDashedText)
{
    // Values are joined with '-'; whole numbers print bare ("1", "3", "0"), others with two
    // decimals ("0.50"), and an empty array gives empty text.
    EXPECT_EQ (String ("1-0.50-0.25"), floatArrayToString ({ 1.0f, 0.5f, 0.25f }));
    EXPECT_EQ (String ("3-0"), floatArrayToString ({ 3.0f, 0.0f }));
    EXPECT_EQ (String(), floatArrayToString ({}));

    EXPECT_EQ (juce::Array<float> ({ 1.0f, 0.5f, 0.25f }), stringToFloatArray ("1-0.50-0.25"));
    // Parsing splits on spaces as well as on '-', and a double space yields no extra entry here.
    EXPECT_EQ (juce::Array<float> ({ 1.0f, 2.0f }), stringToFloatArray ("1  2"));
    // A piece that is no number reads as 0 rather than being dropped.
    EXPECT_EQ (juce::Array<float> ({ 0.0f, 2.0f }), stringToFloatArray ("x 2"));
    // The minus sign splits: a negative number does not read back.
    EXPECT_EQ (juce::Array<float> ({ 0.5f }), stringToFloatArray (floatArrayToString ({ -0.5f })));
}

TEST (NumberLists, InterpolateSpreadsValuesOverPositions)
{
    const juce::Array<float> ramp { 0.0f, 1.0f };
    // With two values over five positions, position i lies i/4 of the way along, giving 0, 0.25,
    // 0.5, 0.75 and 1.
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ ((float) i * 0.25f, interpolateArray (ramp, i, 5));

    // Positions outside 0..count−1 return 0.
    EXPECT_FLOAT_EQ (0.0f, interpolateArray (ramp, 5, 5));
    EXPECT_FLOAT_EQ (0.0f, interpolateArray (ramp, -1, 5));
    // With a single position the first value is returned.
    EXPECT_FLOAT_EQ (0.7f, interpolateArray ({ 0.7f, 0.2f }, 0, 1));
    EXPECT_FLOAT_EQ (0.0f, interpolateArray ({}, 2, 5));
    // An empty array gives 0, and one value holds at every position.
    EXPECT_FLOAT_EQ (0.4f, interpolateArray ({ 0.4f }, 3, 5));
    // Three values over five positions: the middle position lands on the middle value.
    EXPECT_FLOAT_EQ (0.5f, interpolateArray ({ 0.0f, 0.5f, 0.0f }, 2, 5));
    // Position 1 of 5 is a quarter of the way, which falls halfway between the values 0 and 0.5,
    // so 0.25.
    EXPECT_FLOAT_EQ (0.25f, interpolateArray ({ 0.0f, 0.5f, 0.0f }, 1, 5));
}

TEST (NumberLists, ArrayPropertiesRoundTripAndKeepEmptyPieces)
{
    auto* object = new juce::DynamicObject();
    // The var holds the object by reference count, so it is freed with holder and needs no delete.
    juce::var holder (object);

    setIntArrayProperty (*object, "ids", { 1, 22, -3 });
    setFloatArrayProperty (*object, "phases", { 0.5f, 1.0f / 3.0f, 1.0e-7f });
    EXPECT_EQ (String ("1 22 -3"), holder["ids"].toString());
    // Float properties print six significant digits, so 1/3 reads back only within 1e-6, and 1e-7
    // prints in exponent form.
    EXPECT_EQ (String ("0.5 0.333333 1e-07"), holder["phases"].toString());

    EXPECT_EQ (juce::Array<int> ({ 1, 22, -3 }), getIntArrayProperty (holder, "ids"));
    const auto phases = getFloatArrayProperty (holder, "phases");
    ASSERT_EQ (3, phases.size());
    EXPECT_FLOAT_EQ (0.5f, phases[0]);
    EXPECT_NEAR (1.0 / 3.0, phases[1], 1.0e-6);

    object->setProperty ("gap", "1  2");
    // Unlike stringToFloatArray, the double space keeps an empty piece here, read as 0.
    EXPECT_EQ (juce::Array<int> ({ 1, 0, 2 }), getIntArrayProperty (holder, "gap"));
    // A missing property and an empty one both give an empty array, not a single 0.
    EXPECT_TRUE (getIntArrayProperty (holder, "missing").isEmpty());
    object->setProperty ("empty", "");
    EXPECT_TRUE (getFloatArrayProperty (holder, "empty").isEmpty());
}

TEST (NumberLists, ParsePoint)
{
    EXPECT_EQ (juce::Point<int> (3, 4), parsePoint ("3,4"));
    EXPECT_EQ (juce::Point<int> (3, 4), parsePoint ("3, 4"));
    EXPECT_EQ (juce::Point<int> (-2, 7), parsePoint ("-2,7"));
    // Exactly two comma-separated integers are needed; three numbers, one number or empty text all
    // give (0, 0).
    EXPECT_EQ (juce::Point<int> (0, 0), parsePoint ("1,2,3"));
    EXPECT_EQ (juce::Point<int> (0, 0), parsePoint ("12"));
    EXPECT_EQ (juce::Point<int> (0, 0), parsePoint (""));
}
