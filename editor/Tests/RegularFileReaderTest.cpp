#include "CRegularFileReader.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <string>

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
