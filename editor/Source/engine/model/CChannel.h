#pragma once

#include <juce_core/juce_core.h>

#include <cmath>

// The DMX channel, or coarse and fine pair, of one parameter: 1-based numbers within the fixture's
// footprint, 0 for none.
class CChannel
{
public:
    CChannel() = default;
    // Each number is kept only when it lies in 1..512.
    CChannel (int coarse, int fine);
    virtual ~CChannel() = default;

    CChannel (const CChannel&) = default;
    CChannel& operator= (const CChannel&) = default;

    int getCoarse() const { return coarse; }
    int getFine() const { return fine; }

    // 255 for a coarse channel alone, 65535 for a pair, 1 without a coarse channel.
    int getResolution() const;

    // Writes value (limited to 0..1) into the footprint block, channel 1 at byte 0. Channels beyond the
    // block are not written. Inline: the render writes every value through here on every tick.
    void write (juce::uint8* footprint, int footprintSize, float value) const
    {
        // NaN fails both comparisons and lands at 0, so the byte conversions below stay defined.
        const float v = value > 1.0f ? 1.0f : (value >= 0.0f ? value : 0.0f);

        if (footprint == nullptr || coarse == 0 || coarse > footprintSize)
            return;

        const float s = v * 255.0f;

        if (fine >= 1 && fine <= footprintSize)
        {
            const float whole = std::floor (s);
            footprint[coarse - 1] = (juce::uint8) whole;
            footprint[fine - 1] = roundToByte ((s - whole) * 255.0f);
        }
        else
        {
            footprint[coarse - 1] = roundToByte (s);
        }
    }

    // std::lround for 0 <= x <= 255, without the library call: x + 0.5 is exact in double for every such
    // float (or rounds to 0.5 when x is too small to matter), so truncating it rounds half away from zero.
    static juce::uint8 roundToByte (float x) { return (juce::uint8) (int) ((double) x + 0.5); }

private:
    juce::int16 coarse = 0;
    juce::int16 fine = 0;

    JUCE_LEAK_DETECTOR (CChannel)
};
