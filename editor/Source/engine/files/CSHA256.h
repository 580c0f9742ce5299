#pragma once

#include <juce_core/juce_core.h>

#include <array>

// The SHA-256 of bytes, through the system's libcrypto: the names of files the console makes for a show (its
// auto-saved copy, its console socket) and the id of a show whose file holds none.
class CSHA256
{
public:
    using Digest = std::array<juce::uint8, 32>;

    // False only where libcrypto cannot make it.
    static bool of (const void* data, size_t numBytes, Digest& digest);
    // In lower-case hexadecimal digits, the first `digits` of the 64; empty where it cannot be made.
    static juce::String hexOf (const void* data, size_t numBytes, int digits = 64);

private:
    CSHA256() = delete;
};
