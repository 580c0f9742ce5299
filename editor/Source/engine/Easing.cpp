/*
 * Maps a progress value through one of three fixed cubic Bézier easing curves, chosen by a curve
 * code.
 */
#include "Easing.h"

#include "CubicBezier.h"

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
    switch (curve)
    {
        case curveEaseIn:    return easeIn (p);
        case curveEaseOut:   return easeOut (p);
        case curveEaseInOut: return easeInOut (p);
        // Any other code returns p unchanged, so an unknown curve gives linear timing.
        default:             return p;
    }
}
