#pragma once

#include <juce_core/juce_core.h>

// One easing curve from (0, 0) to (1, 1) with two inner control points. Immutable once built, so any
// thread may evaluate it; evaluation allocates nothing.
class CubicBezier
{
public:
    CubicBezier (float x1, float y1, float x2, float y2);

    // The curve's y where its x equals x (0..1).
    float evaluate (float x) const;

private:
    static constexpr int numSamples = 11;

    float getX (float t) const;
    float getY (float t) const;
    float getSlopeX (float t) const;

    float samples[numSamples];
    float x1, y1, x2, y2;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CubicBezier)
};
