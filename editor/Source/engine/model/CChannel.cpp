/*
 * Keeps only channel numbers in 1..512, any other becoming 0, and derives the resolution from
 * which channels are set.
 */
#include "CChannel.h"

namespace
{
bool isChannelNumber (int number) { return number >= 1 && number <= 512; }
} // namespace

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
