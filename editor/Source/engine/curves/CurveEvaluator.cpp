#include "CurveEvaluator.h"

#include <cmath>

namespace
{
// t in 0..1 along a segment from a to b, shaped by the ratio r (already above 0).
double shape (double t, double r, double a, double b)
{
    if (! (t > 0.0))
        return a;
    t = juce::jmin (1.0, t);

    // The common straight segment needs no power.
    if (r == 1.0)
        return a + (b - a) * t;

    if (a < b)
        return r <= 1.0 ? a + (b - a) * std::pow (t, 1.0 / r)
                        : b + (a - b) * std::pow (1.0 - t, r);

    return r >= 1.0 ? a + (b - a) * std::pow (t, r)
                    : b + (a - b) * std::pow (1.0 - t, 1.0 / r);
}
} // namespace

float evaluateCurve (float x, const juce::Point<float>* points, int numPoints, const float* ratios, int numRatios)
{
    if (points == nullptr)
        return 0.0f;

    double result = 0.0;

    for (int i = 0; i + 1 < numPoints; ++i)
    {
        const auto& p0 = points[i];
        const auto& p1 = points[i + 1];
        if (! (p0.x <= x && x <= p1.x))
            continue;

        // A vertical segment gives 0 / 0, which shape takes as its start.
        const double t = ((double) x - p0.x) / ((double) p1.x - p0.x);

        double r = (ratios != nullptr && i < numRatios) ? (double) ratios[i] : 1.0;
        if (! (r >= (double) minimumCurveRatio))
            r = minimumCurveRatio;

        result = shape (t, r, p0.y, p1.y);
    }

    // Coordinates near the float limits could overshoot it in the cast.
    return (float) juce::jlimit ((double) std::numeric_limits<float>::lowest(),
                                 (double) std::numeric_limits<float>::max(), result);
}

float evaluateCurve (float x, const juce::Array<juce::Point<float>>& points, const juce::Array<float>& ratios)
{
    return evaluateCurve (x, points.begin(), points.size(), ratios.begin(), ratios.size());
}
