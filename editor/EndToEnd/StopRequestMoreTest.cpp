// More ways a session ends without an answer: SIGHUP (a closed terminal, a dropped session), a logout's
// SIGTERM and SIGHUP, a second or third request soon after the first (Ctrl+C pressed twice), and the X
// display going away under the console. Each time the changed show is in its auto-saved copy, whole (no
// temporary is left beside it), and the error output says where; the console ends with status 0.
#include "ArtNetWire.h"
#include "ConsoleProcess.h"
#include "DemoConsoleTest.h"
#include "DemoShowCopy.h"
#include "OwnXServer.h"
#include "PollUntil.h"
#include "TestAddresses.h"
#include "TestHelpers.h"

#include <csignal>

namespace
{
juce::File backupOf (const juce::File& home)
{
    return home.getChildFile (".config/TavloDMX/backup");
}

// What a stop request leaves: one whole copy, no temporary beside it, and the line that says where it is.
void expectChangesKeptOnce (const juce::File& home, const juce::File& show, const juce::String& log)
{
    const auto backup = backupOf (home);
    const auto copies = backup.findChildFiles (juce::File::findFiles, false, "*.dmx");
    ASSERT_EQ (1, copies.size()) << log;
    EXPECT_EQ (0, backup.findChildFiles (juce::File::findFiles, false, ".*.saving-*").size()) << "a temporary was left";
    EXPECT_TRUE (juce::JSON::parse (copies[0].loadFileAsString()).isObject()) << "the copy is not whole";
    const auto kept = "TavloDMX: The changes of \"" + show.getFullPathName() + "\" were kept in the auto-saved copy \""
                      + copies[0].getFullPathName() + "\"; it is offered when the show is next opened.\n";
    EXPECT_TRUE (log.contains (kept)) << log;
    EXPECT_EQ (log.indexOf (kept), log.lastIndexOf (kept)) << "said twice: " << log;
}

// Stop signals sent one after another, each the gap after the one before.
struct Requests
{
    const char* what;
    std::vector<int> numbers;
    int gapMs;
};

class StopRequestMore : public DemoConsoleTest
{
protected:
    StopRequestMore() : DemoConsoleTest (60) {}

    // A console of its own for each row after the first, on the show as it was (the copy of the row before
    // removed, so that no offer is up).
    void startAgain()
    {
        if (console->isRunning())
            return;
        backupOf (home).deleteRecursively();
        console = std::make_unique<ConsoleProcess> (home);
        ASSERT_TRUE (console->start ({ show.getFullPathName() }));
        window = x.waitForWindowOf (console->getPID(), TestDeadline::hangMs, "demo - TavloDMX");
        ASSERT_NE (0u, window) << console->getLog();
    }

    // Black Out, a change of the show, once it is on the wire.
    void changeTheShow()
    {
        ASSERT_TRUE (wire->hearUntil ([] (const ArtNetWire&) { return true; }, TestDeadline::hangMs)) << console->getLog();
        ASSERT_TRUE (x.pressKeys (window, "ctrl+b"));
        ASSERT_TRUE (wire->hearUntil ([] (const ArtNetWire& w) { return w.allDimmersAre (0); }, TestDeadline::hangMs))
            << "Black Out did not reach the wire";
    }

    // The signals, each the given time after the one before (the gap is the request's own timing, as an
    // operator pressing Ctrl+C twice makes it; nothing waits on it).
    void request (const std::vector<int>& numbers, int gapMs)
    {
        for (size_t i = 0; i < numbers.size(); ++i)
        {
            if (i > 0 && gapMs > 0)
                juce::Thread::sleep (gapMs);
            ASSERT_EQ (0, kill (console->getPID(), numbers[i]));
        }
        ASSERT_TRUE (console->waitForExit (TestDeadline::hangMs)) << console->getLog();
        EXPECT_TRUE (console->exitedNormally()) << "ended by signal " << -console->getExitCode() << "\n" << console->getLog();
        EXPECT_EQ (0, console->getExitCode()) << console->getLog();
    }

    // Each row with a console of its own on a changed show.
    void requestEach (const std::vector<Requests>& rows);
};

void StopRequestMore::requestEach (const std::vector<Requests>& rows)
{
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        ASSERT_NO_FATAL_FAILURE (startAgain());
        ASSERT_NO_FATAL_FAILURE (changeTheShow());
        ASSERT_NO_FATAL_FAILURE (request (row.numbers, row.gapMs));
        expectChangesKeptOnce (home, show, console->getLog());
    }
}
} // namespace

TEST_F (StopRequestMore, ASIGHUPAndALogoutKeepTheChangesAsSIGTERMDoes)
{
    requestEach ({
        { "SIGHUP", { SIGHUP }, 0 },
        { "SIGTERM and SIGHUP, as a logout sends them", { SIGTERM, SIGHUP }, 0 },
    });
}

// On a healthy disk the copy takes a moment: a request that comes while it is written is absorbed, and the
// copy is finished and said once.
TEST_F (StopRequestMore, FurtherRequestsSoonAfterTheFirstLetTheCopyFinish)
{
    requestEach ({
        { "SIGINT twice at once", { SIGINT, SIGINT }, 0 },
        { "SIGTERM twice at once", { SIGTERM, SIGTERM }, 0 },
        { "SIGINT twice, 20 ms apart", { SIGINT, SIGINT }, 20 },
        { "SIGTERM twice, 20 ms apart", { SIGTERM, SIGTERM }, 20 },
        { "SIGINT twice, 100 ms apart", { SIGINT, SIGINT }, 100 },
        { "SIGTERM, SIGINT and SIGHUP at once", { SIGTERM, SIGINT, SIGHUP }, 0 },
    });
}

namespace
{
// xdotool on the display named; its output, empty when it failed.
juce::String xdotoolOn (const juce::String& display, const juce::StringArray& arguments)
{
    juce::ChildProcess tool;
    auto command = juce::StringArray { "env", "DISPLAY=" + display, "timeout", "60", "xdotool" };
    command.addArray (arguments);
    if (! tool.start (command))
        return {};
    const auto output = tool.readAllProcessOutput();
    return tool.getExitCode() == 0 ? output.trim() : juce::String();
}
} // namespace

// The display goes away under a console with a changed show (a logout, a display server that crashes, a
// dropped ssh -X session): the show's snapshot needs no window, so the changes go to the copy before the
// process ends, and the error output says that the display went away and where the changes are. Without
// changes it says only the first.
TEST (DisplayLoss, KeepsTheChangesInTheCopyAndSaysSo)
{
    if (! XDisplayClient::hasInputTool())
        GTEST_SKIP() << "xdotool is not installed";
    for (const bool changed : { true, false })
    {
        SCOPED_TRACE (changed ? "a changed show" : "no changes");
        OwnXServer display;
        ASSERT_TRUE (display.start()) << "Xvfb could not be started";
        const auto displayName = display.getName();
        ArtNetWire wire (TestAddresses::node (61));
        ASSERT_TRUE (wire.isBound());
        const auto home = TestHelpers::makeTemporaryFolder ("lost");
        const auto show = DemoShowCopy::write (home, TestAddresses::console (61), TestAddresses::node (61));
        ConsoleProcess console (home);
        console.setEnvironment ("DISPLAY", displayName.toStdString());
        ASSERT_TRUE (console.start ({ show.getFullPathName() }));
        const auto window = xdotoolOn (displayName, { "search", "--sync", "--onlyvisible", "--pid", juce::String (console.getPID()),
                                               "--name", "^demo - TavloDMX$" })
                                .upToFirstOccurrenceOf ("\n", false, false);
        ASSERT_TRUE (window.isNotEmpty()) << console.getLog();
        ASSERT_TRUE (wire.hearUntil ([] (const ArtNetWire&) { return true; }, TestDeadline::hangMs)) << console.getLog();
        if (changed)
        {
            // Go first, so that dark dimmers on the wire show that Black Out was taken.
            xdotoolOn (displayName, { "windowfocus", "--sync", window, "key", "space" });
            ASSERT_TRUE (wire.hearUntil ([] (const ArtNetWire& w) { return w.allDimmersAre (153); }, TestDeadline::hangMs))
                << "Go did not reach the wire";
            xdotoolOn (displayName, { "windowfocus", "--sync", window, "key", "ctrl+b" });
            ASSERT_TRUE (wire.hearUntil ([] (const ArtNetWire& w) { return w.allDimmersAre (0); }, TestDeadline::hangMs))
                << "Black Out did not reach the wire";
        }

        display.stop();
        ASSERT_TRUE (console.waitForExit (TestDeadline::hangMs)) << console.getLog();
        EXPECT_TRUE (console.exitedNormally()) << console.getLog();
        EXPECT_EQ (0, console.getExitCode()) << console.getLog();
        // A build with debugging names JUCE's version first.
        juce::StringArray lines;
        for (const auto& line : juce::StringArray::fromLines (console.getLog().trim()))
            if (! line.startsWith ("JUCE v"))
                lines.add (line);
        const auto log = lines.joinIntoString ("\n") + "\n";
        EXPECT_TRUE (log.startsWith ("TavloDMX: The display \"" + displayName + "\" went away while \""
                                     + show.getFullPathName() + "\" was open.\n"))
            << log;
        if (changed)
        {
            expectChangesKeptOnce (home, show, log);
        }
        else
        {
            EXPECT_EQ (0, backupOf (home).getNumberOfChildFiles (juce::File::findFiles, "*.dmx"));
            EXPECT_EQ (1, juce::StringArray::fromLines (log.trim()).size()) << log;
        }
        home.deleteRecursively();
    }
}
