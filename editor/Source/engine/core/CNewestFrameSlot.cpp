/*
 * Three buffers are shared out so that the producer and the consumer each own one, and the middle
 * one passes between them.
 */
#include "CNewestFrameSlot.h"

#include <cstring>

CNewestFrameSlot::CNewestFrameSlot() = default;

bool CNewestFrameSlot::put (const juce::uint8* data, int size)
{
    if (data == nullptr || size <= 0 || size > maxFrameSize)
        return false;

    auto& frame = frames[producerIndex];
    std::memcpy (frame.bytes, data, (size_t) size);
    frame.size = size;

    // Swaps the filled buffer into the middle, marked fresh, and takes the old middle as the
    // producer's next buffer.
    const int previous = middle.exchange (producerIndex | freshBit, std::memory_order_acq_rel);
    // A set fresh bit means the consumer never took the frame being replaced.
    if ((previous & freshBit) != 0)
        numDropped.fetch_add (1, std::memory_order_relaxed);
    producerIndex = previous & ~freshBit;
    return true;
}

const juce::uint8* CNewestFrameSlot::take (int& size)
{
    size = 0;
    // Without the fresh bit, the middle holds nothing new.
    if ((middle.load (std::memory_order_acquire) & freshBit) == 0)
        return nullptr;

    consumerIndex = middle.exchange (consumerIndex, std::memory_order_acq_rel) & ~freshBit;
    size = frames[consumerIndex].size;
    return frames[consumerIndex].bytes;
}
