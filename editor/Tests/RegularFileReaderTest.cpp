#include "CRegularFileReader.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// The bound holds for the bytes read: a file up to the limit comes whole, one byte more is refused and
// nothing of it is kept.
TEST (RegularFileReader, ReadsAFileUpToTheLimitAndRefusesOneByteMore)
{
    const auto folder = TestHelpers::makeTemporaryFolder ("regular-file-reader");
    struct Case { int size; bool read; };
    for (const auto& c : { Case { 0, true }, Case { 100, true }, Case { 101, false }, Case { 70000, false } })
    {
        const auto file = folder.getChildFile ("file-" + juce::String (c.size));
        ASSERT_TRUE (file.replaceWithText (juce::String::repeatedString ("x", c.size)));
        juce::MemoryBlock bytes;
        const auto result = CRegularFileReader::read (file, 100, bytes);
        EXPECT_EQ (result.wasOk(), c.read) << c.size << ": " << result.getErrorMessage();
        EXPECT_EQ ((int) bytes.getSize(), c.read ? c.size : 0) << c.size;
        if (! c.read)
        {
            EXPECT_TRUE (result.getErrorMessage().startsWith ("larger than")) << result.getErrorMessage();
        }
    }
    folder.deleteRecursively();
}

// Opening a device has effects of its own (a serial port raises its modem lines, a watchdog is armed), so
// what is not a regular file is refused before it is opened. A FIFO of the test's own stands for the device:
// the system reports every open of it to a watch on it, as it happens.
TEST (RegularFileReader, RefusesWhatIsNoRegularFileWithoutOpeningIt)
{
    const auto folder = TestHelpers::makeTemporaryFolder ("regular-file-kinds");
    const auto fifo = folder.getChildFile ("port");
    ASSERT_EQ (0, ::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600));
    const auto link = folder.getChildFile ("show.dmx");
    ASSERT_EQ (0, ::symlink ("port", link.getFullPathName().toRawUTF8()));
    const auto linkedFolder = folder.getChildFile ("through");
    ASSERT_EQ (0, ::symlink (".", linkedFolder.getFullPathName().toRawUTF8()));

    const int watch = ::inotify_init1 (IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE (watch, 0);
    ASSERT_GE (::inotify_add_watch (watch, fifo.getFullPathName().toRawUTF8(), IN_OPEN), 0);

    for (const auto& file : { fifo, link, linkedFolder.getChildFile ("port"), folder })
    {
        juce::MemoryBlock bytes;
        const auto result = CRegularFileReader::read (file, 1 << 20, bytes);
        EXPECT_TRUE (result.failed()) << file.getFullPathName();
        EXPECT_TRUE (result.getErrorMessage().startsWith ("not a regular file")) << result.getErrorMessage();
        EXPECT_TRUE (result.getErrorMessage().contains (file.getFullPathName())) << result.getErrorMessage();
        char events[4096];
        EXPECT_LT (::read (watch, events, sizeof (events)), 0) << file.getFullPathName() << " was opened";
    }
    ::close (watch);
    folder.deleteRecursively();
}

// Only the start is read: a file up to the limit comes whole, a longer one gives its first bytes.
TEST (RegularFileReader, ReadStartGivesTheFirstBytesUpToTheLimit)
{
    const auto folder = TestHelpers::makeTemporaryFolder ("regular-file-reader-start");
    std::string digits;
    for (int i = 0; digits.size() < 200000; ++i)
        digits += std::to_string (i) + ",";
    const juce::String text (digits);
    for (const int size : { 0, 99, 100, 101, 70000, 200000 })
    {
        const auto file = folder.getChildFile ("file-" + juce::String (size));
        ASSERT_TRUE (file.replaceWithText (text.substring (0, size)));
        for (const int limit : { 100, 65536 })
        {
            juce::MemoryBlock bytes;
            const auto result = CRegularFileReader::readStart (file, limit, bytes);
            ASSERT_TRUE (result.wasOk()) << size << ": " << result.getErrorMessage();
            EXPECT_EQ (bytes.toString(), text.substring (0, juce::jmin (size, limit))) << size << " " << limit;
        }
    }
    folder.deleteRecursively();
}
} // namespace
