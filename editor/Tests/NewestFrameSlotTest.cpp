/*
 * Tests CNewestFrameSlot: put replaces any frame not yet taken and counts it as dropped, while
 * take hands out the newest frame once. Frames come from numbered, with the bytes of a 32-bit
 * number repeated, so numberOf can read the number back and spot a frame mixing two puts.
 */
#include "CNewestFrameSlot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
std::vector<juce::uint8> numbered (juce::uint32 number, int size)
{
    std::vector<juce::uint8> frame ((size_t) size);
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = (juce::uint8) ((number >> (8 * (i % 4))) & 0xff);
    return frame;
}

// The number a frame carries, or -1 when its bytes do not all agree (a torn frame).
long long numberOf (const juce::uint8* frame, int size)
{
    juce::uint32 number = 0;
    for (int i = 0; i < 4; ++i)
        number |= (juce::uint32) frame[i] << (8 * i);
    for (int i = 0; i < size; ++i)
        if (frame[i] != (juce::uint8) ((number >> (8 * (i % 4))) & 0xff))
            return -1;
    return number;
}
} // namespace

TEST (NewestFrameSlot, KeepsOnlyTheNewestFrameAndCountsTheReplaced)
{
    CNewestFrameSlot slot;
    int size = -1;
    EXPECT_EQ (nullptr, slot.take (size));
    EXPECT_EQ (0, size);

    for (juce::uint32 n = 1; n <= 5; ++n)
        ASSERT_TRUE (slot.put (numbered (n, 518).data(), 518));

    const auto* frame = slot.take (size);
    ASSERT_NE (nullptr, frame);
    EXPECT_EQ (518, size);
    EXPECT_EQ (5, numberOf (frame, size));
    EXPECT_EQ (4u, slot.getNumDropped());
    EXPECT_EQ (nullptr, slot.take (size)) << "taken once";
}

TEST (NewestFrameSlot, RefusesFramesThatDoNotFit)
{
    CNewestFrameSlot slot;
    const std::vector<juce::uint8> big (CNewestFrameSlot::maxFrameSize + 1, 1);
    EXPECT_FALSE (slot.put (big.data(), (int) big.size()));
    EXPECT_FALSE (slot.put (big.data(), 0));
    EXPECT_FALSE (slot.put (nullptr, 10));
    int size = 0;
    EXPECT_EQ (nullptr, slot.take (size));
    EXPECT_TRUE (slot.put (big.data(), CNewestFrameSlot::maxFrameSize));
}

TEST (NewestFrameSlot, ConsumerOnAnotherThreadSeesWholeFramesInOrderEndingWithTheLast)
{
    CNewestFrameSlot slot;
    constexpr juce::uint32 numFrames = 200000;
    std::atomic<bool> done { false };

    std::vector<long long> seen;
    std::thread consumer ([&] {
        for (;;)
        {
            // done is read before take, so once it reads true, every put came before it, and an
            // empty take means nothing is left.
            const bool finished = done.load();
            int size = 0;
            if (const auto* frame = slot.take (size))
                seen.push_back (numberOf (frame, size));
            else if (finished)
                return;
        }
    });

    for (juce::uint32 n = 1; n <= numFrames; ++n)
    {
        // Sizes run from 64 to 463, so consecutive frames differ in length as well as in content.
        const auto frame = numbered (n, 64 + (int) (n % 400));
        slot.put (frame.data(), (int) frame.size());
    }
    done = true;
    consumer.join();

    ASSERT_FALSE (seen.empty());
    long long last = 0;
    for (auto number : seen)
    {
        ASSERT_GT (number, last) << "a torn frame (-1) or one out of order";
        last = number;
    }
    EXPECT_EQ ((long long) numFrames, last);
    // Every put frame was either taken or dropped.
    EXPECT_EQ (numFrames, seen.size() + slot.getNumDropped());
}
