#pragma once

#include <juce_core/juce_core.h>

#include <cstring>
#include <vector>

// The E1.31 data packet that the sACN output must produce, written out field by field, independent of
// the console's own packet code.
namespace SACNExpectedPacket
{
using Bytes = std::vector<juce::uint8>;

// The CID source the console uses: the machine's first MAC address, or zeros.
inline Bytes firstMAC()
{
    const auto all = juce::MACAddress::getAllAddresses();
    Bytes mac (6, 0);
    if (! all.isEmpty())
        std::memcpy (mac.data(), all.getReference (0).getBytes(), 6);
    return mac;
}

inline Bytes build (int universeNumber, int priority, int sequence, const Bytes& channels, const Bytes& mac,
                    const char* sourceName)
{
    Bytes p;
    auto add = [&p] (std::initializer_list<int> bytes) {
        for (auto b : bytes)
            p.push_back ((juce::uint8) b);
    };
    auto zeros = [&p] (size_t n) { p.insert (p.end(), n, 0); };

    add ({ 0x00, 0x10, 0x00, 0x00 });                                      // preamble, postamble
    add ({ 'A', 'S', 'C', '-', 'E', '1', '.', '1', '7', 0, 0, 0 });        // packet identifier
    add ({ 0x72, 0x6e, 0x00, 0x00, 0x00, 0x04 });                          // root flags+length, vector
    p.insert (p.end(), mac.begin(), mac.end());                            // CID
    zeros (10);
    add ({ 0x72, 0x58, 0x00, 0x00, 0x00, 0x02 });                          // framing flags+length, vector
    const auto nameStart = p.size();
    for (const char* c = sourceName; *c != 0; ++c)
        p.push_back ((juce::uint8) *c);
    zeros (64 - (p.size() - nameStart));                                   // source name, zero-filled
    add ({ priority, 0x00, 0x00, sequence, 0x00 });                        // priority, sync address, sequence, options
    add ({ universeNumber >> 8, universeNumber & 0xff });                  // universe
    add ({ 0x72, 0x0b, 0x02, 0xa1, 0x00, 0x00, 0x00, 0x01, 0x02, 0x01 }); // DMP layer
    add ({ 0x00 });                                                        // start code
    p.insert (p.end(), channels.begin(), channels.end());
    return p;
}

inline Bytes pattern (int seed)
{
    Bytes block (512);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = (juce::uint8) ((i * 13 + (size_t) seed) & 0xff);
    return block;
}
} // namespace SACNExpectedPacket
