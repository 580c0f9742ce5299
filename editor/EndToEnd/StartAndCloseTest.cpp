// The console as an operator meets it: started, its window seen on the display, closed by the window
// manager's close request.
#include "ConsoleProcess.h"
#include "PollUntil.h"
#include "TestHelpers.h"
#include "XDisplayClient.h"

#include <gtest/gtest.h>

TEST (StartAndClose, TheConsoleOpensItsWindowAndQuitsCleanlyWhenTheWindowIsClosed)
{
    XDisplayClient x;
    ASSERT_TRUE (x.isOpen()) << "no X display: run through CTest, which starts a virtual X server";

    const auto home = TestHelpers::makeTemporaryFolder ("start");
    ASSERT_TRUE (home.isDirectory());
    ConsoleProcess console (home);
    ASSERT_TRUE (console.start());

    ASSERT_NE (0u, x.waitForWindowOf (console.getPID(), TestDeadline::hangMs)) << console.getLog();
    // The window may be mapped a moment before it is named and given its size, and the console may replace
    // it (a new native peer) while it opens its project: looked up again on every poll.
    XDisplayClient::WindowID window = 0;
    const auto settled = [&x, &console, &window]
    {
        window = x.waitForWindowTitled (console.getPID(), "default - TavloDMX", 0);
        const auto geometry = x.getGeometry (window);
        return window != 0 && geometry.width == 1160 && geometry.height == 780;
    };
    pollUntil (settled);
    ASSERT_NE (0u, window) << "no window titled after the default project\n" << console.getLog();
    // A first start without settings makes the default project from the template and opens it, in the
    // template's window size.
    EXPECT_EQ (juce::String ("default - TavloDMX"), x.getTitle (window));
    const auto geometry = x.getGeometry (window);
    EXPECT_EQ (1160, geometry.width);
    EXPECT_EQ (780, geometry.height);
    EXPECT_TRUE (home.getChildFile (".config/TavloDMX/default.dmx").existsAsFile());

    ASSERT_TRUE (x.requestClose (window));
    ASSERT_TRUE (console.waitForExit (TestDeadline::hangMs)) << "the console did not quit on the close request";
    EXPECT_TRUE (console.exitedNormally()) << console.getLog();
    EXPECT_EQ (0, console.getExitCode()) << console.getLog();

    home.deleteRecursively();
}
