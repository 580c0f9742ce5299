#pragma once

#include <juce_core/juce_core.h>

// One E1.31 data packet of a full 512-channel universe. The fixed fields are written once by the
// constructor; prepare fills the per-universe fields in place, so the render thread never allocates.
class CSACNPacket
{
public:
    static constexpr int size = 638;
    static constexpr int sourceNameOffset = 44;
    static constexpr int sourceNameSize = 64;
    static constexpr int priorityOffset = 108;
    static constexpr int sequenceOffset = 111;
    static constexpr int universeOffset = 113;
    static constexpr int channelsOffset = 126;

    // The CID is the MAC address followed by zeros; a null address gives an all-zero CID.
    explicit CSACNPacket (const juce::MACAddress& cidSource);

    // universeNumber is the protocol's universe, 1 for the console's first.
    void prepare (int universeNumber, juce::uint8 priority, juce::uint8 sequence, const juce::uint8* channels);

    const juce::uint8* getData() const { return bytes; }

private:
    juce::uint8 bytes[size] {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CSACNPacket)
};
