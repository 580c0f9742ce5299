/*
 * Computes SHA-256 through OpenSSL's EVP_Digest; hexOf prints a prefix of it.
 */
#include "CSHA256.h"

#include <openssl/evp.h>

bool CSHA256::of (const void* data, size_t numBytes, Digest& digest)
{
    unsigned char bytes[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // The length check makes sure exactly 32 bytes were written before they are copied into the
    // digest.
    if (EVP_Digest (data, numBytes, bytes, &length, EVP_sha256(), nullptr) != 1 || length != digest.size())
        return false;
    std::copy (bytes, bytes + length, digest.begin());
    return true;
}

juce::String CSHA256::hexOf (const void* data, size_t numBytes, int digits)
{
    Digest digest;
    if (! of (data, numBytes, digest))
        return {};
    // substring clamps, so digits above 64 give all 64.
    return juce::String::toHexString (digest.data(), (int) digest.size(), 0).substring (0, digits);
}
