// A file named on the command line by a path relative to where the console was started is opened, by the
// first start and by a second one started elsewhere, which hands it to the running console. A FIFO handed
// over is refused instead of blocking the running console.
#include "ConsoleProcess.h"
#include "TestData.h"
#include "TestHelpers.h"
#include "XDisplayClient.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>

namespace
{
// A second start from the folder given, which hands its command line over and ends.
::testing::AssertionResult handOver (const juce::File& home, const juce::String& argument, const juce::File& workingFolder)
{
    ConsoleProcess second (home);
    if (! second.start ({ argument }, workingFolder))
        return ::testing::AssertionFailure() << "the second start did not start";
    if (! second.waitForExit (TestDeadline::hangMs) || second.getExitCode() != 0)
        return ::testing::AssertionFailure() << "the second start did not end cleanly\n" << second.getLog();
    return ::testing::AssertionSuccess();
}
} // namespace

TEST (CommandLineFile, ARelativePathIsOpenedFromTheFolderTheConsoleWasStartedIn)
{
    XDisplayClient x;
    ASSERT_TRUE (x.isOpen()) << "no X display: run through CTest, which starts a virtual X server";

    const auto home = TestHelpers::makeTemporaryFolder ("tavlo-e2e-relative");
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
