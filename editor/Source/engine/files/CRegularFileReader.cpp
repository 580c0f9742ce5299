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

juce::Result CRegularFileReader::readBounded (const juce::File& file, juce::int64 maxBytes, bool wholeFile, juce::MemoryBlock& bytes)
{
    bytes.reset();
    const auto path = file.getFullPathName();
    // The kind of file is known before it is opened: opening a device has effects of its own (a serial port
    // raises its modem lines, a watchdog is armed), and a FIFO would wait for a writer.
    struct stat named;
    if (::stat (path.toRawUTF8(), &named) != 0)
        return unreadable (path, errno);
    if (! S_ISREG (named.st_mode))
        return notRegular (path);
    if (wholeFile && (juce::int64) named.st_size > maxBytes)
        return tooLarge (path, maxBytes);

    // O_NONBLOCK and O_NOCTTY in case the name was given to another kind of file meanwhile; what was
    // opened is checked again before anything is read.
    const int fd = ::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return unreadable (path, errno);

    struct stat status;
    juce::Result result = juce::Result::ok();
    if (::fstat (fd, &status) != 0)
        result = unreadable (path, errno);
    else if (! S_ISREG (status.st_mode) || status.st_dev != named.st_dev || status.st_ino != named.st_ino)
        result = notRegular (path);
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
