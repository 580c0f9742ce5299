/*
 * Makes the text of a show's id from 16 bytes, either random or the first 16 of the SHA-256 of the
 * show file's bytes, with version and variant bits set and written as hexadecimal. giveIfNone uses
 * ofFileBytes only for an object project that lacks a non-empty text id.
 */
#include "CProjectUniqueID.h"

#include "CSHA256.h"

juce::String CProjectUniqueID::toText (juce::uint8 (&bytes)[16], int version)
{
    // The version goes in the high nibble of byte 6, e.g. version 4 turns 0xa7 into 0x47.
    bytes[6] = (juce::uint8) ((bytes[6] & 0x0f) | (version << 4));
    // Keeps byte 8's low six bits and sets its top two to 10, e.g. 0xff becomes 0xbf.
    bytes[8] = (juce::uint8) ((bytes[8] & 0x3f) | 0x80);
    return juce::String::toHexString (bytes, (int) sizeof (bytes), 0);
}

juce::String CProjectUniqueID::makeRandom()
{
    juce::uint8 bytes[16];
    juce::Random random;
    for (auto& b : bytes)
        b = (juce::uint8) random.nextInt (256);
    return toText (bytes, 4);
}

juce::String CProjectUniqueID::ofFileBytes (const void* data, size_t numBytes)
{
    CSHA256::Digest digest;
    if (! CSHA256::of (data, numBytes, digest))
        return {};
    juce::uint8 bytes[16];
    // Only the first 16 of the digest's 32 bytes are used.
    std::copy (digest.begin(), digest.begin() + sizeof (bytes), bytes);
    return toText (bytes, 8);
}

bool CProjectUniqueID::isHeldBy (const juce::var& project)
{
    const auto& id = project[key];
    return id.isString() && id.toString().isNotEmpty();
}

void CProjectUniqueID::giveIfNone (juce::var& project, const void* data, size_t numBytes)
{
    auto* object = project.getDynamicObject();
    // A project that is no object, or that already holds an id, is left as it is.
    if (object == nullptr || isHeldBy (project))
        return;
    const auto id = ofFileBytes (data, numBytes);
    if (id.isNotEmpty())
        object->setProperty (key, id);
}
