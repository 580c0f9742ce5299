#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

// The waveform of an effect: a curve of points (x ascending) with one shape ratio per segment. A ratio of 1
// is a straight line; below 1 a rising segment bends up early and a falling one late, above 1 the other way.
// Used by effect units on the render thread and by the curve editor to draw the curve.
//
// The value at x: the last segment whose x range holds x decides; no segment holding x gives 0. A segment
// without a ratio (a list shorter than the segments) is straight, and a ratio of 0 or below (or not a
// number) counts as minimumCurveRatio, so the result is always a finite number. Allocates nothing.
float evaluateCurve (float x, const juce::Point<float>* points, int numPoints, const float* ratios, int numRatios);
float evaluateCurve (float x, const juce::Array<juce::Point<float>>& points, const juce::Array<float>& ratios);

constexpr float minimumCurveRatio = 0.001f;
