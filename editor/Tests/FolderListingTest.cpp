// JUCE's folder listings, as patched: a name whose bytes are not UTF-8 text is left out instead of being
// copied into a String past the end of its storage (seen by AddressSanitizer), and every other name is
// listed as it is.
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>

TEST (FolderListing, LeavesOutNamesThatAreNoTextAndListsTheRest)
{
    const auto folder = TestHelpers::makeTemporaryFolder ("folder-listing");
    const auto path = folder.getFullPathName().toStdString() + "/";
    // Made by their bytes: juce::File would take them for text.
    const std::string notText[] = { "caf\xe9.dmx", "a\xf0-a-name-long-enough-to-run-past-its-storage.dmx", "end\xf0" };
    for (const auto& name : notText)
    {
        const int fd = ::open ((path + name).c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE (fd, 0);
        ::close (fd);
    }
    const juce::StringArray texts { "show.dmx", juce::String::fromUTF8 ("caf\xc3\xa9.dmx"), juce::String::fromUTF8 ("\xf0\x9f\x92\xa1.dmx") };
    for (const auto& name : texts)
        ASSERT_TRUE (folder.getChildFile (name).replaceWithText ("show"));

    juce::StringArray listed;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
        listed.add (entry.getFile().getFileName());
    listed.sort (false);
    auto expected = texts;
    expected.sort (false);
    EXPECT_EQ (expected, listed);

    // The listing a pattern narrows, and the one JUCE's own file browser reads.
    EXPECT_EQ (3, folder.getNumberOfChildFiles (juce::File::findFiles, "*.dmx"));
    EXPECT_EQ (3, folder.findChildFiles (juce::File::findFiles, false).size());
    folder.deleteRecursively();
}
