#pragma once

#include <juce_core/juce_core.h>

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
    // block are not written.
    void write (juce::uint8* footprint, int footprintSize, float value) const;

private:
    juce::int16 coarse = 0;
    juce::int16 fine = 0;

    JUCE_LEAK_DETECTOR (CChannel)
};
