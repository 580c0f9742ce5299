// The console as an operator meets it: started, its window seen on the display, closed by the window
// manager's close request.
#include "ConsoleProcess.h"
#include "TestHelpers.h"
#include "XDisplayClient.h"

#include <gtest/gtest.h>

TEST (StartAndClose, TheConsoleOpensItsWindowAndQuitsCleanlyWhenTheWindowIsClosed)
{
    XDisplayClient x;
    ASSERT_TRUE (x.isOpen()) << "no X display: run through CTest, which starts a virtual X server";

    const auto home = TestHelpers::makeTemporaryFolder ("tavlo-e2e-start");
    ASSERT_TRUE (home.isDirectory());
    ConsoleProcess console (home);
    ASSERT_TRUE (console.start());

    const auto window = x.waitForWindowOf (console.getPID(), 30000);
    ASSERT_NE (0u, window) << console.getLog();
    // The window may be mapped a moment before it is named and given its size.
    const auto settled = [&x, window]
    {
        const auto geometry = x.getGeometry (window);
        return x.getTitle (window).isNotEmpty() && geometry.width == 1280 && geometry.height == 800;
    };
    const auto end = juce::Time::getMillisecondCounter() + 5000;
    while (! settled() && juce::Time::getMillisecondCounter() < end)
        juce::Thread::sleep (10);
    EXPECT_EQ (juce::String ("TavloDMX"), x.getTitle (window));
    const auto geometry = x.getGeometry (window);
    EXPECT_EQ (1280, geometry.width);
    EXPECT_EQ (800, geometry.height);

    // A request that arrives while the console is still setting its window up can sit unread in its X
    // queue until the next event: asked again each second, as an operator clicks again.
    bool quit = false;
    for (int attempt = 0; attempt < 15 && ! quit; ++attempt)
    {
        ASSERT_TRUE (x.requestClose (window));
        quit = console.waitForExit (1000);
    }
    ASSERT_TRUE (quit) << "the console did not quit on the close request";
    EXPECT_TRUE (console.exitedNormally()) << console.getLog();
    EXPECT_EQ (0, console.getExitCode()) << console.getLog();

    home.deleteRecursively();
}
