#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

// Hands frames from one producer thread to one consumer thread, keeping only the newest: a frame put in
// before the consumer took the last one replaces it. Three fixed buffers swapped by an atomic index, so
// memory never grows and neither side ever waits for the other.
class CNewestFrameSlot
{
public:
    static constexpr int maxFrameSize = 1024;

    CNewestFrameSlot();

    // Producer side. Returns false (and keeps nothing) for an empty frame or one larger than maxFrameSize.
    bool put (const juce::uint8* data, int size);

    // Consumer side: the newest frame not taken yet, or null. It stays valid until the next take.
    const juce::uint8* take (int& size);

    // Frames replaced before the consumer took them.
    juce::uint64 getNumDropped() const { return numDropped.load(); }

private:
    struct Frame
    {
        juce::uint8 bytes[maxFrameSize];
        int size = 0;
    };

    static constexpr int freshBit = 4;

    Frame frames[3] {};
    int producerIndex = 0;
    int consumerIndex = 1;
    std::atomic<int> middle { 2 }; // index of the buffer between the two, with freshBit when it holds a new frame
    std::atomic<juce::uint64> numDropped { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CNewestFrameSlot)
};
