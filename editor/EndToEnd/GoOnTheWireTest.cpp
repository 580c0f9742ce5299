// Space in the console's window presses Go on the main executer, and the lights change on the wire:
// Art-Net heard on a loopback address of the test's own.
#include "ArtNetWire.h"
#include "ConsoleProcess.h"
#include "DemoShowCopy.h"
#include "TestAddresses.h"
#include "TestHelpers.h"
#include "XDisplayClient.h"

#include <gtest/gtest.h>

#include <csignal>

TEST (GoOnTheWire, SpacePressesGoAndTheDimmersChangeOnTheWire)
{
    XDisplayClient x;
    ASSERT_TRUE (x.isOpen()) << "no X display: run through CTest, which starts a virtual X server";
    if (! XDisplayClient::hasInputTool())
        GTEST_SKIP() << "xdotool is not installed";

    ArtNetWire wire (TestAddresses::node (1));
    ASSERT_TRUE (wire.isBound());

    const auto home = TestHelpers::makeTemporaryFolder ("tavlo-e2e-go");
    const auto show = DemoShowCopy::write (home, TestAddresses::console (1), TestAddresses::node (1));
    ASSERT_TRUE (show.existsAsFile());

    ConsoleProcess console (home);
    ASSERT_TRUE (console.start ({ show.getFullPathName() }));
    const auto window = x.waitForWindowOf (console.getPID(), 30000);
    ASSERT_NE (0u, window) << console.getLog();

    ASSERT_TRUE (wire.hearUntil ([] (const ArtNetWire&) { return true; }, 10000))
        << "no Art-Net from the console\n" << console.getLog();
    juce::Thread::sleep (1200);
    wire.hear();
    const auto before = wire.dimmers();
    // Without Go the dimmers' universe stands still, so a change below is Go's.
    for (int i = 0; i < 6; ++i)
        wire.hear();
    ASSERT_EQ (wire.dimmers(), before) << "the dimmers change without Go";

    bool changed = false;
    for (int attempt = 0; attempt < 5 && ! changed; ++attempt)
    {
        ASSERT_TRUE (x.pressKeys (window, "space"));
        changed = wire.hearUntil ([&before] (const ArtNetWire& w) { return w.dimmers() != before; }, 3000);
    }
    EXPECT_TRUE (changed) << "Go changed nothing on the wire\n" << console.getLog();

    kill (console.getPID(), SIGTERM);
    EXPECT_TRUE (console.waitForExit (20000));
    EXPECT_EQ (0, console.getExitCode());
    home.deleteRecursively();
}
