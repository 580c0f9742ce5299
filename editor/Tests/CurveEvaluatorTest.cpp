#include "CurveEvaluator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <vector>

using Points = std::vector<juce::Point<float>>;
using Ratios = std::vector<float>;

namespace
{
const float notANumber = std::numeric_limits<float>::quiet_NaN();

Points rising() { return { { 0.0f, 0.0f }, { 1.0f, 1.0f } }; }
Points falling() { return { { 0.0f, 1.0f }, { 1.0f, 0.0f } }; }
// Up sharply, then down to half.
Points peak() { return { { 0.0f, 0.0f }, { 0.5f, 1.0f }, { 1.0f, 0.5f } }; }

float evaluate (float x, const Points& points, const Ratios& ratios)
{
    return evaluateCurve (x, points.data(), (int) points.size(), ratios.data(), (int) ratios.size());
}
} // namespace

TEST (CurveEvaluator, ShapesPointsAndEdges)
{
    struct Case { const char* name; Points points; Ratios ratios; float x; float expected; };
    const Case cases[] = {
        { "straight line", rising(), { 1.0f, 1.0f }, 0.3f, 0.3f },
        { "at the first point", peak(), { 2.0f, 0.5f, 1.0f }, 0.0f, 0.0f },
        // Rising, ratio above 1: b + (a - b) (1 - t)^r = 1 - 0.5^2.
        { "rising, ratio 2", peak(), { 2.0f, 0.5f, 1.0f }, 0.25f, 0.75f },
        // Two segments hold x = 0.5: the later one decides, at its start.
        { "at a shared point", peak(), { 2.0f, 0.5f, 1.0f }, 0.5f, 1.0f },
        // Falling, ratio below 1: b + (a - b) (1 - t)^(1 / r) = 0.5 + 0.5 x 0.5^2.
        { "falling, ratio 0.5", peak(), { 2.0f, 0.5f, 1.0f }, 0.75f, 0.625f },
        { "at the last point", peak(), { 2.0f, 0.5f, 1.0f }, 1.0f, 0.5f },
        // Rising, ratio at most 1: a + (b - a) t^(1 / r) = 0.5^2.
        { "rising, ratio 0.5", rising(), { 0.5f }, 0.5f, 0.25f },
        // Falling, ratio at least 1: a + (b - a) t^r = 1 - 0.5^2.
        { "falling, ratio 2", falling(), { 2.0f }, 0.5f, 0.75f },
        { "flat segment", { { 0.0f, 0.3f }, { 1.0f, 0.3f } }, { 3.0f }, 0.6f, 0.3f },
        { "left of the curve", peak(), { 1.0f, 1.0f }, -0.1f, 0.0f },
        { "right of the curve", peak(), { 1.0f, 1.0f }, 1.5f, 0.0f },
        { "curve starting late", { { 0.2f, 0.8f }, { 1.0f, 0.8f } }, { 1.0f }, 0.1f, 0.0f },
        { "no ratios: straight", rising(), {}, 0.3f, 0.3f },
        { "second ratio missing: straight", peak(), { 2.0f }, 0.75f, 0.75f },
        // A ratio of 0 or below is the smallest ratio: t^1000 is 0 inside the segment.
        { "ratio 0, rising", rising(), { 0.0f }, 0.5f, 0.0f },
        { "ratio 0, at the segment end", rising(), { 0.0f }, 1.0f, 1.0f },
        { "negative ratio, falling", falling(), { -2.0f }, 0.5f, 0.0f },
        { "ratio not a number", rising(), { notANumber }, 0.5f, 0.0f },
        // A vertical step: the segment of zero width gives its start, the next segment its start.
        { "vertical step", { { 0.0f, 0.0f }, { 0.5f, 0.0f }, { 0.5f, 1.0f }, { 1.0f, 1.0f } }, { 1.0f, 1.0f, 1.0f }, 0.5f, 1.0f },
        { "no points", {}, {}, 0.5f, 0.0f },
        { "one point", { { 0.5f, 0.7f } }, { 1.0f }, 0.5f, 0.0f },
        { "x not a number", rising(), { 1.0f }, notANumber, 0.0f },
    };

    for (const auto& c : cases)
    {
        const float result = evaluate (c.x, c.points, c.ratios);
        EXPECT_NEAR (c.expected, result, 1.0e-6f) << c.name;
    }
}

TEST (CurveEvaluator, NeverReadsPastTheRatiosItIsGiven)
{
    // The ratio after the given count must not be read: here it would bend the second segment.
    const juce::Point<float> points[] = { { 0.0f, 0.0f }, { 0.5f, 0.5f }, { 1.0f, 1.0f } };
    const float ratios[] = { 1.0f, 4.0f };
    EXPECT_NEAR (0.75f, evaluateCurve (0.75f, points, 3, ratios, 1), 1.0e-6f);
    EXPECT_NE (0.75f, evaluateCurve (0.75f, points, 3, ratios, 2));
    EXPECT_EQ (0.0f, evaluateCurve (0.75f, nullptr, 3, ratios, 2));
}

TEST (CurveEvaluator, ExtremeCoordinatesAndRatiosStayFinite)
{
    const float big = std::numeric_limits<float>::max();
    const float inf = std::numeric_limits<float>::infinity();
    const Points huge { { 0.0f, -big }, { 1.0f, big } };

    for (float ratio : { 1.0f, 1.0e-30f, 1.0e30f, inf, -inf, notANumber })
        for (float x : { 0.0f, 0.25f, 0.5f, 1.0f })
            EXPECT_TRUE (std::isfinite (evaluate (x, huge, { ratio }))) << ratio << " at " << x;
}
