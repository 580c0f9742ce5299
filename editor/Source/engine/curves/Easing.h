#pragma once

// Fade curves: 0 linear, 1 ease in, 2 ease out, 3 ease in and out. Any other number is linear.
enum EasingCurve
{
    curveLinear = 0,
    curveEaseIn = 1,
    curveEaseOut = 2,
    curveEaseInOut = 3
};

// Eased progress for a linear progress p in 0..1. Safe on any thread; no allocation after the first call.
float easeIn (float p);
float easeOut (float p);
float easeInOut (float p);

// p shaped by the curve of that number; unknown numbers leave p as it is.
float applyEasing (int curve, float p);
