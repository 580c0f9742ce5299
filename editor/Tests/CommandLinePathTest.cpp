// The file a start names on its command line, or a second start hands over: taken from the folder the start
// was made in, ".." gone up as the system goes up (from where a link leads), and a path whose bytes are not
// UTF-8 text refused with the bytes shown, never turned into a juce::String.
#include "CCommandLinePath.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace
{
// A folder of the test's own, by its real path, with shows, folders and links laid out in it:
//   real/inner/  real/show.dmx  real/link.dmx -> show.dmx  show.dmx  L -> real/inner
//   caf\xe9/inner/  caf\xe9/show.dmx  latin -> caf\xe9/inner  end\xf0
class CommandLinePath : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto made = TestHelpers::makeTemporaryFolder ("command-line-path");
        ASSERT_NE (juce::File(), made);
        char real[PATH_MAX];
        ASSERT_NE (nullptr, ::realpath (made.getFullPathName().toRawUTF8(), real));
        root = real;
        for (const char* folder : { "/real", "/real/inner", "/caf\xe9", "/caf\xe9/inner" })
            ASSERT_EQ (0, ::mkdir ((root + folder).c_str(), 0755)) << folder;
        for (const char* file : { "/real/show.dmx", "/show.dmx", "/caf\xe9/show.dmx", "/end\xf0" })
        {
            const int fd = ::open ((root + file).c_str(), O_WRONLY | O_CREAT, 0644);
            ASSERT_GE (fd, 0) << file;
            ::close (fd);
        }
        ASSERT_EQ (0, ::symlink ("real/inner", (root + "/L").c_str()));
        ASSERT_EQ (0, ::symlink ("show.dmx", (root + "/real/link.dmx").c_str()));
        ASSERT_EQ (0, ::symlink ("caf\xe9/inner", (root + "/latin").c_str()));
    }

    void TearDown() override
    {
        juce::File (juce::String (root)).deleteRecursively();
    }

    // The file the system opens for a path, as the kernel names it.
    static std::string systemOpens (const std::string& path)
    {
        char real[PATH_MAX];
        return ::realpath (path.c_str(), real) != nullptr ? std::string (real) : std::string ("(none)");
    }

    static juce::File fileAt (const std::string& path) { return juce::File (juce::String::fromUTF8 (path.data(), (int) path.size())); }

    std::string root;
};
} // namespace

TEST_F (CommandLinePath, NameTheFileTheSystemOpens)
{
    struct Case
    {
        const char* name;
        std::string line, workingFolder;
        std::string expected;   // the path of the file opened, relative to the root
    };
    const Case cases[] = {
        { "a full path", root + "/show.dmx", "", "/show.dmx" },
        { "a full path in quotes", "\"" + root + "/real/show.dmx\"", "", "/real/show.dmx" },
        { "in single quotes, with blanks around", "  '" + root + "/show.dmx'  ", "", "/show.dmx" },
        { "relative to the working folder", "real/show.dmx", root, "/real/show.dmx" },
        { "up from the working folder", "../show.dmx", root + "/real", "/show.dmx" },
        { "up through a linked folder", "L/../show.dmx", root, "/real/show.dmx" },
        { "up through a linked folder, handed over", root + "/L/../show.dmx", "", "/real/show.dmx" },
        { "up twice through a linked folder", root + "/L/../../show.dmx", "", "/show.dmx" },
        { "a folder and up, then a linked folder", root + "/real/../L/../show.dmx", "", "/real/show.dmx" },
        { "a final link is kept, to be written through", root + "/L/../link.dmx", "", "/real/link.dmx" },
        { "dots and doubled slashes", root + "//real/./show.dmx", "", "/real/show.dmx" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto given = CCommandLinePath::read (c.line, c.workingFolder);
        ASSERT_TRUE (given.result.wasOk()) << given.result.getErrorMessage();
        EXPECT_EQ (fileAt (root + c.expected), given.file);
        // What the shell's `cat` reads for the path typed: the same file.
        auto typed = c.line.substr (c.line.find_first_not_of (" \"'"));
        typed = typed.substr (0, typed.find_last_not_of (" \"'") + 1);
        if (typed.front() != '/')
            typed = c.workingFolder + "/" + typed;
        EXPECT_EQ (systemOpens (typed), systemOpens (given.path));
    }
}

TEST_F (CommandLinePath, NothingGivenNamesNoFile)
{
    for (const std::string line : { "", "   ", "\"\"", "''" })
    {
        const auto given = CCommandLinePath::read (line, root);
        EXPECT_TRUE (given.result.wasOk()) << line;
        EXPECT_EQ (juce::File(), given.file) << line;
        EXPECT_TRUE (given.path.empty()) << line;
    }
}

// A path that is not UTF-8 text (a Latin-1 folder, a name cut after a lead byte, a 0 byte handed over) is
// refused, with its bytes shown; the second start still hands it over, so that the console says why.
TEST_F (CommandLinePath, APathThatIsNoTextIsRefusedWithItsBytesShown)
{
    struct Case
    {
        const char* name;
        std::string line, workingFolder;
        std::string shown;   // relative to the root
    };
    const Case cases[] = {
        { "a Latin-1 folder", root + "/caf\xe9/show.dmx", "", "/caf\\xe9/show.dmx" },
        { "a name ending in a lead byte", root + "/end\xf0", "", "/end\\xf0" },
        { "relative, ending in a lead byte", "end\xf0", root, "/end\\xf0" },
        { "a working folder that is no text", "show.dmx", root + "/caf\xe9", "/caf\\xe9/show.dmx" },
        { "a link up into a Latin-1 folder", root + "/latin/../show.dmx", "", "/caf\\xe9/show.dmx" },
        { "a 0 byte handed over", root + std::string ("/show\0.dmx", 10), "", "/show\\x00.dmx" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto given = CCommandLinePath::read (c.line, c.workingFolder);
        EXPECT_TRUE (given.result.failed());
        EXPECT_EQ (juce::File(), given.file);
        EXPECT_EQ ("The file's path is not UTF-8 text, which TavloDMX cannot keep: " + root + c.shown,
                   given.result.getErrorMessage().toStdString());
        EXPECT_EQ ('/', given.path.front()) << "handed over as a full path";
    }
}

TEST_F (CommandLinePath, APathThatCannotBeFollowedIsRefusedWithTheReason)
{
    struct Case
    {
        const char* name;
        std::string line, workingFolder;
        const char* reason;
    };
    const Case cases[] = {
        { "up from a missing folder", root + "/missing/../show.dmx", "", "No such file or directory" },
        { "up from a file", root + "/show.dmx/../show.dmx", "", "Not a directory" },
        { "relative, handed over", "show.dmx", "", "Not a full path: show.dmx" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto given = CCommandLinePath::read (c.line, c.workingFolder);
        EXPECT_TRUE (given.result.failed());
        EXPECT_TRUE (given.result.getErrorMessage().contains (c.reason)) << given.result.getErrorMessage();
        EXPECT_EQ (juce::File(), given.file);
    }
}

// A path given as one argument comes back whole from the line the arguments make, as JUCE's line did.
TEST (CommandLineArguments, AnArgumentWithSpacesComesBackWhole)
{
    struct Case
    {
        std::vector<std::string> arguments;
        std::string path;
    };
    const Case cases[] = {
        { { "/a/b.dmx" }, "/a/b.dmx" },
        { { "/a/my show.dmx" }, "/a/my show.dmx" },
        { { "'/a/my show.dmx'" }, "/a/my show.dmx" },
        { { "/a/my", "show.dmx" }, "/a/my show.dmx" },
        { {}, "" },
    };
    for (const auto& c : cases)
    {
        const auto line = CCommandLinePath::joinArguments (c.arguments);
        EXPECT_EQ (c.path, CCommandLinePath::read (line, "/").path) << line;
    }
}
