/*
 * Evaluates an easing curve fixed at (0, 0) and (1, 1). The constructor samples x at t = 0, 0.1 …
 * 1; evaluate finds t for a given x from those samples, refines it by Newton steps or by
 * bisection, and returns y at that t.
 */
#include "CubicBezier.h"

namespace
{
// Coefficients of one coordinate whose outer control values are 0 and 1.
float coefficientA (float a1, float a2) { return 1.0f - 3.0f * a2 + 3.0f * a1; }
float coefficientB (float a1, float a2) { return 3.0f * a2 - 6.0f * a1; }
float coefficientC (float a1) { return 3.0f * a1; }

float coordinate (float t, float a1, float a2)
{
    // A t³ + B t² + C t in nested form; at t = 1 the three coefficients sum to exactly 1.
    return ((coefficientA (a1, a2) * t + coefficientB (a1, a2)) * t + coefficientC (a1)) * t;
}

float slope (float t, float a1, float a2)
{
    return 3.0f * coefficientA (a1, a2) * t * t + 2.0f * coefficientB (a1, a2) * t + coefficientC (a1);
}
} // namespace

CubicBezier::CubicBezier (float x1_, float y1_, float x2_, float y2_)
    : x1 (x1_), y1 (y1_), x2 (x2_), y2 (y2_)
{
    for (int i = 0; i < numSamples; ++i)
        samples[i] = getX ((float) i / 10.0f);
}

float CubicBezier::getX (float t) const { return coordinate (t, x1, x2); }
float CubicBezier::getY (float t) const { return coordinate (t, y1, y2); }
float CubicBezier::getSlopeX (float t) const { return slope (t, x1, x2); }

float CubicBezier::evaluate (float x) const
{
    if (x == 0.0f)
        return 0.0f;
    if (x == 1.0f)
        return 1.0f;

    // Find the sample interval that holds x and guess t linearly inside it.
    float start = 0.0f;
    int i = 1;
    // For samples[1] <= x < samples[2] the loop runs once, leaving start at 0.1 and i at 2.
    while (i < numSamples - 1 && samples[i] <= x)
    {
        start += 0.1f;
        ++i;
    }

    const float span = samples[i] - samples[i - 1];
    float t = start + (x - samples[i - 1]) / span * 0.1f;

    const float initialSlope = getSlopeX (t);
    // A shallow slope would make a Newton step overshoot, so such a guess is bisected within its
    // 0.1-wide t interval instead, with ten halvings down to about 0.0001. A slope of exactly 0
    // keeps the linear guess.
    if (initialSlope >= 0.001f)
    {
        for (int step = 0; step < 4; ++step)
        {
            const float s = getSlopeX (t);
            if (s == 0.0f)
                break;
            t -= (getX (t) - x) / s;
        }
    }
    else if (initialSlope != 0.0f)
    {
        float a = start;
        float b = start + 0.1f;
        for (int step = 0; step < 10; ++step)
        {
            t = a + (b - a) / 2.0f;
            const float d = getX (t) - x;
            if (d > 0.0f)
                b = t;
            else
                a = t;
            if (std::abs (d) <= 1.0e-7f)
                break;
        }
    }

    return getY (t);
}
