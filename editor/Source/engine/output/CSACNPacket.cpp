/*
 * Builds an E1.31 data packet in a fixed 638-byte array. The constructor writes the root, framing
 * and DMP layers' constant fields once. prepare overwrites only the universe, priority, sequence,
 * source name and the 512 channel values before each send. Bytes that neither writes stay zero
 * from the array's initialiser.
 */
#include "CSACNPacket.h"

#include "TavloConstants.h"

#include <cstdio>
#include <cstring>

namespace
{
void writeBigEndian16 (juce::uint8* at, int value)
{
    at[0] = (juce::uint8) ((value >> 8) & 0xff);
    at[1] = (juce::uint8) (value & 0xff);
}

void writeBigEndian32 (juce::uint8* at, juce::uint32 value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = (juce::uint8) ((value >> (24 - 8 * i)) & 0xff);
}

// Each layer's flags-and-length word covers the packet from that word to its end.
constexpr int flagsAndLength (int offset) { return 0x7000 | (CSACNPacket::size - offset); }
} // namespace

CSACNPacket::CSACNPacket (const juce::MACAddress& cidSource)
{
    // Root layer
    writeBigEndian16 (bytes + 0, 0x0010); // preamble size
    writeBigEndian16 (bytes + 2, 0);      // postamble size
    const char packetID[12] = { 'A', 'S', 'C', '-', 'E', '1', '.', '1', '7', 0, 0, 0 };
    std::memcpy (bytes + 4, packetID, sizeof (packetID));
    // With offset 16 the length is 638 - 16 = 622 (0x26e), so the word is 0x726e; the framing
    // layer at 38 gets 600 and the DMP layer at 115 gets 523.
    writeBigEndian16 (bytes + 16, flagsAndLength (16));
    writeBigEndian32 (bytes + 18, 0x00000004);
    // Only six CID bytes are copied; the other ten of its sixteen, up to offset 37, stay zero.
    std::memcpy (bytes + 22, cidSource.getBytes(), 6);

    // Framing layer
    writeBigEndian16 (bytes + 38, flagsAndLength (38));
    writeBigEndian32 (bytes + 40, 0x00000002);
    const char initialName[] = "TavloDMX";
    // The copy includes the terminator, and the rest of the 64-byte field is already zero.
    std::memcpy (bytes + sourceNameOffset, initialName, sizeof (initialName));
    bytes[priorityOffset] = 100;

    // DMP layer
    writeBigEndian16 (bytes + 115, flagsAndLength (115));
    bytes[117] = 0x02; // vector: set property
    bytes[118] = 0xa1; // address and data type
    writeBigEndian16 (bytes + 119, 0);                              // first property address
    writeBigEndian16 (bytes + 121, 1);                              // address increment
    // 513 property values: the start code at 125 and 512 channels from 126 to 637, which exactly
    // fills the 638 bytes.
    writeBigEndian16 (bytes + 123, numChannelsPerUniverse + 1);     // start code and channels
}

void CSACNPacket::prepare (int universeNumber, juce::uint8 priority, juce::uint8 sequence,
                           const juce::uint8* channels)
{
    writeBigEndian16 (bytes + universeOffset, universeNumber);
    bytes[priorityOffset] = priority;
    bytes[sequenceOffset] = sequence;

    auto* name = reinterpret_cast<char*> (bytes + sourceNameOffset);
    // Cleared first so that a shorter name leaves no tail of a longer one; snprintf truncates
    // within the 64 bytes and always terminates.
    std::memset (name, 0, (size_t) sourceNameSize);
    std::snprintf (name, (size_t) sourceNameSize, "TavloDMX universe %d", universeNumber);

    // channels must point to at least 512 readable bytes.
    std::memcpy (bytes + channelsOffset, channels, (size_t) numChannelsPerUniverse);
}
