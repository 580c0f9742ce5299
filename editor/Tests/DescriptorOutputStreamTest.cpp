#include "CDescriptorOutputStream.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

// Writes smaller and larger than the buffer, repeated bytes across its end: the file holds exactly what
// was written, in order.
TEST (DescriptorOutputStream, WritesEveryPieceInOrderAcrossTheBuffer)
{
    const auto folder = TestHelpers::makeTemporaryFolder ("descriptor-stream");
    const auto file = folder.getChildFile ("out.txt");
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE (fd, 0);

    juce::MemoryOutputStream expected;
    {
        CDescriptorOutputStream out (fd, 16);
        const auto both = [&] (const juce::String& text)
        {
            EXPECT_TRUE (out.write (text.toRawUTF8(), text.getNumBytesAsUTF8()));
            expected.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
        };
        both ("short ");
        both ("a piece longer than the whole buffer ");
        EXPECT_TRUE (out.writeRepeatedByte ('x', 12));
        expected.writeRepeatedByte ('x', 12);
        EXPECT_TRUE (out.writeRepeatedByte ('y', 40));
        expected.writeRepeatedByte ('y', 40);
        both ("end");
        EXPECT_EQ (out.getPosition(), (juce::int64) expected.getDataSize());
        out.flush();
        EXPECT_EQ (0, out.getError());
    }
    ::close (fd);
    EXPECT_EQ (file.loadFileAsString(), expected.toString());
    folder.deleteRecursively();
}

// A device that takes nothing: the failure is kept and every later write refused, so a save reports it.
TEST (DescriptorOutputStream, KeepsTheFirstFailureAndRefusesLaterWrites)
{
    const int fd = ::open ("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE (fd, 0);
    CDescriptorOutputStream out (fd, 8);
    out.write ("more than eight bytes", 21);
    EXPECT_EQ (ENOSPC, out.getError());
    EXPECT_FALSE (out.write ("x", 1));
    ::close (fd);
}
