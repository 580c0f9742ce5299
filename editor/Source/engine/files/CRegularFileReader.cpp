#include "CRegularFileReader.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
juce::Result unreadable (const juce::String& path, int error)
{
    return juce::Result::fail ("cannot be read: " + path + " (" + juce::String (std::strerror (error)) + ")");
}

juce::Result tooLarge (const juce::String& path, juce::int64 maxBytes)
{
    return juce::Result::fail ("larger than " + juce::String (maxBytes / (1024 * 1024)) + " MB: " + path);
}
} // namespace

juce::Result CRegularFileReader::read (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& bytes)
{
    return readBounded (file, maxBytes, true, bytes);
}

juce::Result CRegularFileReader::readStart (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& bytes)
{
    return readBounded (file, maxBytes, false, bytes);
}

juce::Result CRegularFileReader::readBounded (const juce::File& file, juce::int64 maxBytes, bool wholeFile, juce::MemoryBlock& bytes)
{
    bytes.reset();
    const auto path = file.getFullPathName();
    // O_NONBLOCK: opening a FIFO without a writer returns at once instead of waiting for one.
    const int fd = ::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return unreadable (path, errno);

    struct stat status;
    juce::Result result = juce::Result::ok();
    if (::fstat (fd, &status) != 0)
        result = unreadable (path, errno);
    else if (! S_ISREG (status.st_mode))
        result = juce::Result::fail ("not a regular file: " + path);
    else if (wholeFile && (juce::int64) status.st_size > maxBytes)
        result = tooLarge (path, maxBytes);

    if (result.wasOk())
    {
        // The size read may still change while the file is read: the limit holds for the bytes themselves.
        juce::MemoryOutputStream out (bytes, false);
        char buffer[65536];
        for (;;)
        {
            auto wanted = (juce::int64) sizeof (buffer);
            if (! wholeFile)
                wanted = juce::jmin (wanted, maxBytes - (juce::int64) out.getPosition());
            if (wanted <= 0)
                break;
            const auto received = ::read (fd, buffer, (size_t) wanted);
            if (received < 0 && errno == EINTR)
                continue;
            if (received < 0)
            {
                result = unreadable (path, errno);
                break;
            }
            if (received == 0)
                break;
            if ((juce::int64) out.getPosition() + received > maxBytes)
            {
                result = tooLarge (path, maxBytes);
                break;
            }
            out.write (buffer, (size_t) received);
        }
        out.flush();
    }
    ::close (fd);
    if (result.failed())
        bytes.reset();
    return result;
}
