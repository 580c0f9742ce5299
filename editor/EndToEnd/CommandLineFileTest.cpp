// A file named on the command line by a path relative to where the console was started is opened, by the
// first start and by a second one started elsewhere, which hands it to the running console. A FIFO handed
// over is refused instead of blocking the running console; so is a path that is not UTF-8 text, with the
// reason. A ".." goes up from where a link leads, as the system goes up.
#include "CSettingsFile.h"
#include "ConsoleProcess.h"
#include "TestData.h"
#include "TestHelpers.h"
#include "XDisplayClient.h"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// A second start from the folder given, which hands its command line over and ends.
::testing::AssertionResult handOver (const juce::File& home, const std::string& argument, const juce::File& workingFolder)
{
    ConsoleProcess second (home);
    if (! second.startWithArgumentBytes ({ argument }, workingFolder))
        return ::testing::AssertionFailure() << "the second start did not start";
    if (! second.waitForExit (TestDeadline::hangMs) || second.getExitCode() != 0)
        return ::testing::AssertionFailure() << "the second start did not end cleanly\n" << second.getLog();
    return ::testing::AssertionSuccess();
}

// The project the console last opened, as its settings file says once it has written it; empty when it
// has not within the time.
juce::String lastProjectOnceWritten (const juce::File& home, const juce::String& expected)
{
    const auto file = home.getChildFile (".config/TavloDMX/settings.xml");
    juce::String project;
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) TestDeadline::hangMs;
    while (juce::Time::getMillisecondCounter() < end)
    {
        juce::MemoryBlock bytes;
        juce::StringPairArray values;
        if (file.loadFileAsData (bytes) && CSettingsFile::parse (bytes.getData(), bytes.getSize(), values).wasOk())
            project = values["project"];
        if (project == expected)
            break;
        juce::Thread::sleep (50);
    }
    return project;
}

std::string realPath (const juce::File& file)
{
    char real[PATH_MAX];
    return ::realpath (file.getFullPathName().toRawUTF8(), real) != nullptr ? std::string (real) : std::string();
}
} // namespace

TEST (CommandLineFile, ARelativePathIsOpenedFromTheFolderTheConsoleWasStartedIn)
{
    XDisplayClient x;
    ASSERT_TRUE (x.isOpen()) << "no X display: run through CTest, which starts a virtual X server";

    const auto home = TestHelpers::makeTemporaryFolder ("relative");
    const auto shows = home.getChildFile ("shows");
    ASSERT_TRUE (shows.createDirectory());
    const auto demo = TestData::file ("demo/demo.dmx");
    ASSERT_TRUE (demo.copyFileTo (shows.getChildFile ("first show.dmx")));
    ASSERT_TRUE (demo.copyFileTo (shows.getChildFile ("second.dmx")));
    const auto fifo = shows.getChildFile ("fifo.dmx");
    ASSERT_EQ (0, ::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600));

    ConsoleProcess console (home);
    ASSERT_TRUE (console.start ({ "shows/first show.dmx" }, home));
    auto window = x.waitForWindowTitled (console.getPID(), "first show - TavloDMX", TestDeadline::hangMs);
    ASSERT_NE (0u, window) << console.getLog();

    // From inside the shows folder: the running console, started elsewhere, opens the file meant.
    ASSERT_TRUE (handOver (home, "second.dmx", shows));
    ASSERT_NE (0u, x.waitForWindowTitled (console.getPID(), "second - TavloDMX", TestDeadline::hangMs)) << console.getLog();

    // A FIFO is refused at once: the console goes on taking files handed over.
    ASSERT_TRUE (handOver (home, "fifo.dmx", shows));
    ASSERT_TRUE (handOver (home, "first show.dmx", shows));
    EXPECT_NE (0u, x.waitForWindowTitled (console.getPID(), "first show - TavloDMX", TestDeadline::hangMs)) << console.getLog();

    kill (console.getPID(), SIGTERM);
    EXPECT_TRUE (console.waitForExit (TestDeadline::hangMs));
    EXPECT_EQ (0, console.getExitCode()) << console.getLog();
    home.deleteRecursively();
}

// "lnk/../show.dmx" names the show the system opens (up from where the link leads), not the one beside the
// link that the path as text would name: on the command line, and handed over from inside the linked folder.
TEST (CommandLineFile, AParentStepGoesUpFromWhereALinkLeads)
{
    XDisplayClient x;
    ASSERT_TRUE (x.isOpen()) << "no X display: run through CTest, which starts a virtual X server";

    const auto home = TestHelpers::makeTemporaryFolder ("dotdot");
    const auto work = home.getChildFile ("work");
    ASSERT_TRUE (work.getChildFile ("real/deep").createDirectory());
    const auto demo = TestData::file ("demo/demo.dmx");
    for (const char* name : { "real/show.dmx", "show.dmx", "real/second.dmx", "second.dmx" })
        ASSERT_TRUE (demo.copyFileTo (work.getChildFile (name)));
    ASSERT_EQ (0, ::symlink ("real/deep", work.getChildFile ("lnk").getFullPathName().toRawUTF8()));

    ConsoleProcess console (home);
    ASSERT_TRUE (console.start ({ "lnk/../show.dmx" }, work));
    ASSERT_NE (0u, x.waitForWindowTitled (console.getPID(), "show - TavloDMX", TestDeadline::hangMs)) << console.getLog();
    const auto opened = realPath (work.getChildFile ("real/show.dmx"));
    EXPECT_EQ (juce::String (opened), lastProjectOnceWritten (home, opened));

    ASSERT_TRUE (handOver (home, "../second.dmx", work.getChildFile ("lnk")));
    ASSERT_NE (0u, x.waitForWindowTitled (console.getPID(), "second - TavloDMX", TestDeadline::hangMs)) << console.getLog();
    const auto handed = realPath (work.getChildFile ("real/second.dmx"));
    EXPECT_EQ (juce::String (handed), lastProjectOnceWritten (home, handed));

    kill (console.getPID(), SIGTERM);
    EXPECT_TRUE (console.waitForExit (TestDeadline::hangMs));
    EXPECT_EQ (0, console.getExitCode()) << console.getLog();
    home.deleteRecursively();
}

// A show in a Latin-1 folder, or named with a lead byte at its end, is refused at open with the reason, at
// the first start (which then opens what it opens without a file) and when handed over (the show that is
// open stays). Nothing garbled reaches the settings.
TEST (CommandLineFile, APathThatIsNoTextIsRefusedWithTheReason)
{
    XDisplayClient x;
    ASSERT_TRUE (x.isOpen()) << "no X display: run through CTest, which starts a virtual X server";
    if (! XDisplayClient::hasInputTool())
        GTEST_SKIP() << "xdotool is not installed";

    const auto home = TestHelpers::makeTemporaryFolder ("not-text");
    const auto work = home.getChildFile ("work");
    ASSERT_TRUE (work.createDirectory());
    const auto base = work.getFullPathName().toStdString();
    const auto demo = TestData::file ("demo/demo.dmx").loadFileAsString().toStdString();
    ASSERT_EQ (0, ::mkdir ((base + "/caf\xe9").c_str(), 0755));
    // Made by their bytes: juce::File would take them for text.
    for (const std::string name : { "/caf\xe9/show.dmx", "/end\xf0" })
    {
        auto* file = std::fopen ((base + name).c_str(), "w");
        ASSERT_NE (nullptr, file);
        std::fwrite (demo.data(), 1, demo.size(), file);
        std::fclose (file);
    }

    const auto notice = [&] (pid_t pid) { return x.waitForWindowTitled (pid, "TavloDMX", TestDeadline::hangMs); };
    ConsoleProcess console (home);
    ASSERT_TRUE (console.startWithArgumentBytes ({ base + "/caf\xe9/show.dmx" }, work));
    ASSERT_NE (0u, x.waitForWindowTitled (console.getPID(), "default - TavloDMX", TestDeadline::hangMs)) << console.getLog();
    auto shown = notice (console.getPID());
    ASSERT_NE (0u, shown) << console.getLog();
    ASSERT_TRUE (x.pressKeys (shown, "Return"));
    ASSERT_TRUE (x.waitUntilUnmapped (shown, TestDeadline::hangMs));

    ASSERT_TRUE (handOver (home, "end\xf0", work));
    shown = notice (console.getPID());
    ASSERT_NE (0u, shown) << console.getLog();
    EXPECT_NE (0u, x.waitForWindowTitled (console.getPID(), "default - TavloDMX", TestDeadline::hangMs)) << "the show open stays";

    kill (console.getPID(), SIGTERM);
    EXPECT_TRUE (console.waitForExit (TestDeadline::hangMs));
    EXPECT_EQ (0, console.getExitCode()) << console.getLog();
    const auto settings = home.getChildFile (".config/TavloDMX/settings.xml").loadFileAsString();
    EXPECT_FALSE (settings.contains ("work/caf")) << settings;
    EXPECT_FALSE (settings.contains ("work/end")) << settings;
    home.deleteRecursively();
}
