/*
 * Stores a parameter's channel numbers and writes a 0..1 value into a fixture's footprint, as one
 * byte or as a coarse and fine pair.
 */
#include "CChannel.h"

#include <cmath>

namespace
{
bool isChannelNumber (int number) { return number >= 1 && number <= 512; }
} // namespace

// Numbers outside 1..512 become 0, meaning no channel.
CChannel::CChannel (int coarse_, int fine_)
    : coarse ((juce::int16) (isChannelNumber (coarse_) ? coarse_ : 0)),
      fine ((juce::int16) (isChannelNumber (fine_) ? fine_ : 0))
{
}

int CChannel::getResolution() const
{
    if (coarse == 0)
        return 1;
    return fine != 0 ? 65535 : 255;
}

void CChannel::write (juce::uint8* footprint, int footprintSize, float value) const
{
    // NaN fails both comparisons and lands at 0, so the byte conversions below stay defined.
    const float v = value > 1.0f ? 1.0f : (value >= 0.0f ? value : 0.0f);

    if (footprint == nullptr || coarse == 0 || coarse > footprintSize)
        return;

    const float s = v * 255.0f;

    // A fine channel beyond the block falls back to the 8-bit write below.
    if (fine >= 1 && fine <= footprintSize)
    {
        // For 0.5: s = 127.5, so the coarse byte gets 127 and the fine byte gets lround (0.5 ×
        // 255) = 128.
        const float whole = std::floor (s);
        footprint[coarse - 1] = (juce::uint8) whole;
        footprint[fine - 1] = (juce::uint8) std::lround ((s - whole) * 255.0f);
    }
    else
    {
        footprint[coarse - 1] = (juce::uint8) std::lround (s);
    }
}
