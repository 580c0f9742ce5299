/*
 * Collects small writes in a fixed buffer and hands it to the descriptor when it fills, on flush()
 * or in the destructor; a write larger than the buffer goes straight through. The first errno is
 * kept in error, and after it every write and flush does nothing.
 */
#include "CDescriptorOutputStream.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

CDescriptorOutputStream::CDescriptorOutputStream (int fileDescriptor, size_t bufferSize)
    : fd (fileDescriptor), buffer (bufferSize), capacity (bufferSize)
{
}

CDescriptorOutputStream::~CDescriptorOutputStream()
{
    flush();
}

void CDescriptorOutputStream::flush()
{
    if (used > 0 && error == 0)
        writeToDescriptor (buffer.get(), used);
    // Reset even after a failure, so a failed stream's buffered bytes are dropped.
    used = 0;
}

bool CDescriptorOutputStream::write (const void* data, size_t numBytes)
{
    if (error != 0)
        return false;
    position += (juce::int64) numBytes;
    // With the default 1 MiB buffer and 1000 bytes used, a 2 MiB write first flushes the 1000
    // bytes and then goes straight to the descriptor; a 100 KiB write is copied into the emptied
    // buffer instead.
    if (used + numBytes <= capacity)
    {
        std::memcpy (buffer.get() + used, data, numBytes);
        used += numBytes;
        return true;
    }
    flush();
    if (numBytes >= capacity)
        return writeToDescriptor (static_cast<const char*> (data), numBytes);
    std::memcpy (buffer.get(), data, numBytes);
    used = numBytes;
    return error == 0;
}

bool CDescriptorOutputStream::writeRepeatedByte (juce::uint8 byte, size_t numTimesToRepeat)
{
    if (error != 0)
        return false;
    if (used + numTimesToRepeat <= capacity)
    {
        std::memset (buffer.get() + used, byte, numTimesToRepeat);
        used += numTimesToRepeat;
        position += (juce::int64) numTimesToRepeat;
        return true;
    }
    // A run that does not fit falls back on juce::OutputStream's version, which goes through
    // write(), where position is counted.
    return juce::OutputStream::writeRepeatedByte (byte, numTimesToRepeat);
}

bool CDescriptorOutputStream::writeToDescriptor (const char* data, size_t numBytes)
{
    while (numBytes > 0)
    {
        // write may take fewer bytes than asked; the loop goes on from where it stopped, and EINTR
        // is retried.
        const auto written = ::write (fd, data, numBytes);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            error = errno;
            return false;
        }
        if (written == 0)
        {
            // No progress on a regular file: a full device that reports no error.
            error = EIO;
            return false;
        }
        data += written;
        numBytes -= (size_t) written;
    }
    // Called only once the whole piece has reached the descriptor.
    if (onWritten)
        onWritten();
    return true;
}
