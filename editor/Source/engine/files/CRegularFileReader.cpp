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

juce::Result notRegular (const juce::String& path)
{
    return juce::Result::fail ("not a regular file: " + path);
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

CRegularFileReader::Opened CRegularFileReader::openRegular (const juce::File& file, bool followLinks)
{
    Opened opened;
    const auto& pathText = file.getFullPathName();
    const auto* path = pathText.toRawUTF8();
    // The kind of file is known before it is opened: opening a device has effects of its own (a serial port
    // raises its modem lines, a watchdog is armed), and a FIFO would wait for a writer.
    struct stat named;
    if ((followLinks ? ::stat (path, &named) : ::lstat (path, &named)) != 0)
    {
        opened.error = errno;
        return opened;
    }
    if (! S_ISREG (named.st_mode))
        return opened;

    // O_NONBLOCK and O_NOCTTY in case the name was given to another kind of file meanwhile.
    const int fd = ::open (path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (followLinks ? 0 : O_NOFOLLOW));
    if (fd < 0)
    {
        opened.error = errno;
        return opened;
    }
    if (::fstat (fd, &opened.status) != 0)
    {
        opened.error = errno;
        ::close (fd);
        return opened;
    }
    if (! S_ISREG (opened.status.st_mode) || opened.status.st_dev != named.st_dev || opened.status.st_ino != named.st_ino)
    {
        ::close (fd);
        return opened;
    }
    opened.fd = fd;
    return opened;
}

juce::Result CRegularFileReader::readBounded (const juce::File& file, juce::int64 maxBytes, bool wholeFile, juce::MemoryBlock& bytes)
{
    bytes.reset();
    const auto path = file.getFullPathName();
    const auto opened = openRegular (file, true);
    if (opened.fd < 0)
        return opened.error != 0 ? unreadable (path, opened.error) : notRegular (path);
    const int fd = opened.fd;

    juce::Result result = juce::Result::ok();
    if (wholeFile && (juce::int64) opened.status.st_size > maxBytes)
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
