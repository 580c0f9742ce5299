#include "Easing.h"

#include "CubicBezier.h"

#include <limits>

// Function-local statics: built once, thread-safely, on first use, and never changed afterwards.
float easeIn (float p)
{
    static const CubicBezier curve (0.42f, 0.0f, 1.0f, 1.0f);
    return curve.evaluate (p);
}

float easeOut (float p)
{
    static const CubicBezier curve (0.0f, 0.0f, 0.58f, 1.0f);
    return curve.evaluate (p);
}

float easeInOut (float p)
{
    static const CubicBezier curve (0.42f, 0.0f, 0.58f, 1.0f);
    return curve.evaluate (p);
}

float applyEasing (int curve, float p)
{
    if (curve < curveEaseIn || curve > curveEaseInOut)
        return p;

    // The changes of one cue share their fade and start on one tick, so the render asks each curve for
    // the same progress many times in a row: the last answer per curve is kept, per thread.
    struct LastAnswer
    {
        float p = std::numeric_limits<float>::quiet_NaN(); // matches no progress
        float eased = 0.0f;
    };
    thread_local LastAnswer lastAnswers[curveEaseInOut];

    auto& last = lastAnswers[curve - 1];
    if (last.p != p)
    {
        last.eased = curve == curveEaseIn ? easeIn (p) : (curve == curveEaseOut ? easeOut (p) : easeInOut (p));
        last.p = p;
    }
    return last.eased;
}
