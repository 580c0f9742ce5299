/*
 * Checks, repairs and escapes bytes that claim to be UTF-8, all on top of sequenceLength, which
 * measures one well-formed sequence or rejects it. isValid scans eight plain ASCII bytes at a time
 * and hands the first word with a high bit or a 0 byte to sequenceLength. decode and escape
 * rebuild the bytes one sequence at a time, so the bytes they pass to String::fromUTF8 are
 * well-formed. repair measures a juce::String's stored bytes and decodes them only when isValid
 * refuses them.
 */
#include "CUTF8.h"

#include <cstring>

int CUTF8::sequenceLength (const juce::uint8* p, size_t available)
{
    const auto b0 = p[0];
    // A 0 byte counts as malformed, so isValid refuses embedded zeros and decode replaces them.
    if (b0 == 0)
        return 0;
    if (b0 < 0x80)
        return 1;

    int length = 0;
    juce::uint32 lowest = 0;
    juce::uint32 codePoint = 0;
    // The lead byte's high bits give the length and its low bits start the code point. lowest is
    // the smallest code point that needs this length. For example, 0xC3 matches 110xxxxx, giving
    // length 2 and starting bits 00011.
    if ((b0 & 0xe0) == 0xc0)      { length = 2; lowest = 0x80;    codePoint = b0 & 0x1fu; }
    else if ((b0 & 0xf0) == 0xe0) { length = 3; lowest = 0x800;   codePoint = b0 & 0x0fu; }
    else if ((b0 & 0xf8) == 0xf0) { length = 4; lowest = 0x10000; codePoint = b0 & 0x07u; }
    else
        return 0;

    // A sequence cut off by the end of the buffer is malformed. Checking this before the loop
    // keeps every continuation read inside available.
    if ((size_t) length > available)
        return 0;

    for (int i = 1; i < length; ++i)
    {
        // Every continuation byte must be 10xxxxxx. A 0 byte fails here too.
        if ((p[i] & 0xc0) != 0x80)
            return 0;
        codePoint = (codePoint << 6) | (p[i] & 0x3fu);
    }

    // Rejects overlong forms, surrogates and values past the Unicode range. For example, C0 80
    // gives 0, below 0x80; ED A0 80 gives 0xD800, a surrogate; F4 90 80 80 gives 0x110000.
    if (codePoint < lowest || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
        return 0;
    return length;
}

bool CUTF8::isValid (const void* data, size_t numBytes)
{
    const auto* p = static_cast<const juce::uint8*> (data);
    for (size_t i = 0; i < numBytes;)
    {
        // Runs of plain ASCII (no high bit, no 0 byte), eight bytes at a time: most of a project file.
        while (i + 8 <= numBytes)
        {
            juce::uint64 word;
            // memcpy reads the eight bytes without needing p + i to be aligned for a uint64.
            std::memcpy (&word, p + i, sizeof (word));
            const bool hasHighBit = (word & 0x8080808080808080ull) != 0;
            // The standard zero-byte test: subtracting 1 from a 0 byte borrows into its high bit,
            // which ~word keeps only where the byte's own high bit was clear.
            const bool hasZeroByte = ((word - 0x0101010101010101ull) & ~word & 0x8080808080808080ull) != 0;
            // On a break, sequenceLength takes over at i; any ASCII bytes at the start of that
            // word come back with length 1.
            if (hasHighBit || hasZeroByte)
                break;
            i += 8;
        }
        if (i >= numBytes)
            break;

        // This also handles a tail of fewer than eight bytes.
        const int length = sequenceLength (p + i, numBytes - i);
        if (length == 0)
            return false;
        i += (size_t) length;
    }
    return true;
}

juce::String CUTF8::decode (const void* data, size_t numBytes)
{
    const auto* p = static_cast<const juce::uint8*> (data);
    if (isValid (data, numBytes))
        return juce::String::fromUTF8 (reinterpret_cast<const char*> (p), (int) numBytes);

    // The UTF-8 encoding of U+FFFD.
    static const juce::uint8 replacement[] = { 0xef, 0xbf, 0xbd };
    juce::MemoryOutputStream repaired (numBytes + 16);
    for (size_t i = 0; i < numBytes;)
    {
        const int length = sequenceLength (p + i, numBytes - i);
        // Only one byte is skipped, so the next byte gets its own try as a lead byte. C3 41
        // becomes U+FFFD followed by "A".
        if (length == 0)
        {
            repaired.write (replacement, sizeof (replacement));
            ++i;
            continue;
        }
        repaired.write (p + i, (size_t) length);
        i += (size_t) length;
    }
    return juce::String::fromUTF8 (static_cast<const char*> (repaired.getData()), (int) repaired.getDataSize());
}

juce::String CUTF8::escape (const void* data, size_t numBytes)
{
    const auto* p = static_cast<const juce::uint8*> (data);
    std::string shown;
    shown.reserve (numBytes);
    for (size_t i = 0; i < numBytes;)
    {
        const int length = sequenceLength (p + i, numBytes - i);
        // A control character (a tab, a newline) would hide in the text: it is shown as its byte too.
        if (length == 0 || p[i] < 0x20 || p[i] == 0x7f)
        {
            static const char digits[] = "0123456789abcdef";
            shown += "\\x";
            // The high nibble comes first, then the low one.
            shown += digits[p[i] >> 4];
            shown += digits[p[i] & 0x0f];
            ++i;
            continue;
        }
        shown.append (reinterpret_cast<const char*> (p + i), (size_t) length);
        i += (size_t) length;
    }
    return juce::String::fromUTF8 (shown.data(), (int) shown.size());
}

juce::String CUTF8::repair (const juce::String& text)
{
    // The bytes as stored, counted without decoding them: JUCE's own count steps over a broken sequence's
    // claimed length, past the end.
    const auto* bytes = text.getCharPointer().getAddress();
    // strlen stops at the first 0 byte, which is at the end of the string's stored text at the
    // latest.
    const auto numBytes = std::strlen (bytes);
    // Valid text comes back as the same juce::String.
    return isValid (bytes, numBytes) ? text : decode (bytes, numBytes);
}

void CUTF8::append (std::string& text, juce::juce_wchar c)
{
    // A UTF-8 sequence takes at most four bytes, so eight leaves room.
    char bytes[8];
    juce::CharPointer_UTF8 writer (bytes);
    writer.write (c);
    // The count of bytes written is how far the writer moved.
    text.append (bytes, (size_t) (writer.getAddress() - bytes));
}
