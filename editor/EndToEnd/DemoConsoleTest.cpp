/*
 * Each test's console is built in a fixed order: a fresh home folder, the demo show copy, the
 * subclass's prepareShow, the ConsoleProcess given homeBytes, prepareConsole, then start and a
 * wait for the titled window; TearDown stops a console still running with SIGTERM and deletes the
 * folder.
 */
#include "DemoConsoleTest.h"

#include "DemoShowCopy.h"
#include "TestAddresses.h"
#include "TestHelpers.h"

#include <csignal>

DemoConsoleTest::DemoConsoleTest (int addressBlock) : block (addressBlock)
{
    // Block 0 leaves wire null and the show copied unchanged.
    if (block > 0)
        wire = std::make_unique<ArtNetWire> (TestAddresses::node (block));
}

void DemoConsoleTest::SetUp()
{
    ASSERT_TRUE (x.isOpen()) << "no X display: run through CTest, which starts a virtual X server";
    if (! XDisplayClient::hasInputTool())
        GTEST_SKIP() << "xdotool is not installed";
    if (wire != nullptr)
    {
        ASSERT_TRUE (wire->isBound());
    }

    home = TestHelpers::makeTemporaryFolder ("demo");
    ASSERT_TRUE (home.isDirectory());
    show = block > 0 ? DemoShowCopy::write (home, TestAddresses::console (block), TestAddresses::node (block))
                     : DemoShowCopy::write (home);
    ASSERT_TRUE (show.existsAsFile());
    ASSERT_NO_FATAL_FAILURE (prepareShow());
    console = std::make_unique<ConsoleProcess> (home);
    // Read only after prepareShow, which may have set homeBytes.
    console->setHomeBytes (homeBytes);
    ASSERT_NO_FATAL_FAILURE (prepareConsole());
    ASSERT_TRUE (console->start ({ show.getFullPathName() }));
    window = x.waitForWindowOf (console->getPID(), TestDeadline::hangMs, "demo - TavloDMX");
    // Zero means no window with that title appeared in time; the console's log shows why.
    ASSERT_NE (0u, window) << console->getLog();
}

void DemoConsoleTest::TearDown()
{
    if (console != nullptr && console->isRunning())
    {
        kill (console->getPID(), SIGTERM);
        EXPECT_TRUE (console->waitForExit (TestDeadline::hangMs));
        EXPECT_EQ (0, console->getExitCode()) << console->getLog();
    }
    if (home.isDirectory())
        home.deleteRecursively();
}

XDisplayClient::WindowID DemoConsoleTest::waitForDialog (int timeoutMs)
{
    // Any other titled, non-menu window of the console's PID counts as a dialog.
    return x.waitForWindow (console->getPID(), timeoutMs, [this] (XDisplayClient::WindowID w)
                            { return w != window && x.getTitle (w).isNotEmpty() && x.getTitle (w) != "menu"; });
}

bool DemoConsoleTest::answer (XDisplayClient::WindowID question, const juce::String& key)
{
    return x.pressKeys (question, key) && x.waitUntilUnmapped (question, TestDeadline::hangMs);
}
