// The file a start names by its first argument, or a second start hands over: the argument's bytes as they
// are (blanks, quotes and control characters are part of the name), taken from the folder the start was made
// in, ".." gone up as the system goes up (from where a link leads) and "." taken only after a folder, and a
// path whose bytes are not UTF-8 text, that is too long or that names a folder by its slash or its "." steps
// refused with the reason, never turned into a juce::String.
#include "CCommandLinePath.h"
#include "CUTF8.h"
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
        { "relative to the working folder", "real/show.dmx", root, "/real/show.dmx" },
        { "up from the working folder", "../show.dmx", root + "/real", "/show.dmx" },
        { "up through a linked folder", "L/../show.dmx", root, "/real/show.dmx" },
        { "up through a linked folder, handed over", root + "/L/../show.dmx", "", "/real/show.dmx" },
        { "up twice through a linked folder", root + "/L/../../show.dmx", "", "/show.dmx" },
        { "a folder and up, then a linked folder", root + "/real/../L/../show.dmx", "", "/real/show.dmx" },
        { "a final link is kept, to be written through", root + "/L/../link.dmx", "", "/real/link.dmx" },
        { "dots and doubled slashes", root + "//real/./show.dmx", "", "/real/show.dmx" },
        { "a dot step first, relative", "./show.dmx", root, "/show.dmx" },
        { "a dot step through a linked folder, then up", root + "/L/./../show.dmx", "", "/real/show.dmx" },
        { "dot steps around up through a linked folder", root + "/./L/./.././show.dmx", "", "/real/show.dmx" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto given = CCommandLinePath::read (c.line, c.workingFolder);
        ASSERT_TRUE (given.result.wasOk()) << given.result.getErrorMessage();
        EXPECT_EQ (fileAt (root + c.expected), given.file);
        // What the shell's `cat` reads for the path typed: the same file.
        const auto typed = c.line.front() == '/' ? c.line : c.workingFolder + "/" + c.line;
        EXPECT_EQ (systemOpens (typed), systemOpens (given.path));
    }
}

// Blanks, control characters and quotes at either end or inside are the name's own bytes: the file opened
// is the one with exactly that name, never "show.dmx" beside it.
TEST_F (CommandLinePath, AnArgumentIsTheNameByteForByte)
{
    const std::string names[] = { " show.dmx", "show.dmx ", "\tshow.dmx", "show.dmx\t", "\nshow.dmx", "show.dmx\n",
                                  "\rshow.dmx", "show.dmx\r", "\vshow.dmx", "show.dmx\v", "\fshow.dmx", "show.dmx\f",
                                  "my show.dmx", "my\nshow.dmx", "'show.dmx", "\"show.dmx", "show.dmx'", "\"show.dmx\"",
                                  "'my show.dmx'", "it's.dmx", "-show.dmx", "   ", "\"\"", "''" };
    for (const auto& name : names)
    {
        SCOPED_TRACE (CUTF8::escape (name));
        const int fd = ::open ((root + "/" + name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE (fd, 0);
        ::close (fd);
        for (const auto& [argument, workingFolder] : { std::pair (name, root), std::pair (root + "/" + name, std::string()) })
        {
            const auto given = CCommandLinePath::read (argument, workingFolder);
            ASSERT_TRUE (given.result.wasOk()) << given.result.getErrorMessage();
            EXPECT_EQ (root + "/" + name, given.path);
            EXPECT_EQ (root + "/" + name, given.file.getFullPathName().toStdString());
        }
    }
}

TEST_F (CommandLinePath, AnEmptyArgumentNamesNoFile)
{
    for (const auto& workingFolder : { root, std::string() })
    {
        const auto given = CCommandLinePath::read ("", workingFolder);
        EXPECT_TRUE (given.result.wasOk());
        EXPECT_EQ (juce::File(), given.file);
        EXPECT_TRUE (given.path.empty());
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
    const auto tooLong = root + "/" + std::string (PATH_MAX - root.size() - 1, 'x');
    const Case cases[] = {
        { "up from a missing folder", root + "/missing/../show.dmx", "", "No such file or directory" },
        { "up from a file", root + "/show.dmx/../show.dmx", "", "Not a directory" },
        { "relative, handed over", "show.dmx", "", "Not a full path: show.dmx" },
        { "relative with a newline, handed over", "show.dmx\n", "", "Not a full path: show.dmx\\x0a" },
        { "a slash after a file's name", "show.dmx/", root, "/show.dmx/: Not a directory" },
        { "a slash after a folder's name", "real/", root, "/real/: Is a directory" },
        { "a slash after a name that is not there", root + "/missing.dmx/", "", "No such file or directory" },
        { "a path of PATH_MAX bytes", tooLong, "", "File name too long" },
        { "a path made that long by the working folder", tooLong.substr (root.size() + 1), root, "File name too long" },
        { "up through a link to a path that long", root + "/L/../" + tooLong.substr (root.size() + 1), "", "File name too long" },
        // A "." step goes on only from a folder, as the system takes it, never cut out as text.
        { "the root folder spelled /./.", "/./.", "", "/: Is a directory" },
        { "the root folder spelled /.", "/.", "", "/: Is a directory" },
        { "the root folder spelled /./..", "/./..", "", "/: Is a directory" },
        { "a dot step after a file's name", root + "/show.dmx/.", "", "Not a directory" },
        { "a dot step after a file's name, relative", "show.dmx/./.", root, "Not a directory" },
        { "a dot step after a link to a file", root + "/real/link.dmx/.", "", "Not a directory" },
        { "a dot step after a name that is not there", root + "/missing.dmx/.", "", "No such file or directory" },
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

// The arguments after the first are not opened: the operator is told which, and how many more there were.
TEST (CommandLineArguments, FurtherArgumentsAreNamedAsNotOpened)
{
    const auto text = CCommandLinePath::describeNotTaken ({ "b.dmx", "caf\xe9\n.dmx" }, 5);
    EXPECT_EQ (juce::String ("TavloDMX opens one show at a time: only the file named first was opened. Not opened:\n"
                             "b.dmx\ncaf\\xe9\\x0a.dmx\nand 3 more."),
               text);
}
