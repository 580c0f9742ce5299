#include "CRegularFileReader.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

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
} // namespace
