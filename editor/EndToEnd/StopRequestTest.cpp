// A stop request (SIGTERM, SIGINT) cannot ask about the show's changes: they go to its auto-saved copy, and
// whoever sent the request reads on the error output where they went. When they could be written nowhere
// (the show's folder and the backup folder both unwritable), the output says so and why, and the exit status
// says the console ended with changes lost.
#include "DemoConsoleTest.h"

#include <csignal>

namespace
{
class StopRequest : public DemoConsoleTest
{
protected:
    explicit StopRequest (int addressBlock = 9) : DemoConsoleTest (addressBlock) {}

    void prepareShow() override
    {
        backup = home.getChildFile (".config/TavloDMX/backup");
        ASSERT_TRUE (backup.getParentDirectory().createDirectory());
        // A backup folder that is a plain file: no user, root included, can write into it.
        if (nowhereToKeepChanges)
        {
            ASSERT_TRUE (backup.replaceWithText ("not a folder"));
        }
    }

    // Black Out, a change of the show, once it is on the wire.
    void changeTheShow()
    {
        ASSERT_TRUE (wire->hearUntil ([] (const ArtNetWire&) { return true; }, TestDeadline::hangMs)) << console->getLog();
        ASSERT_TRUE (x.pressKeys (window, "ctrl+b"));
        ASSERT_TRUE (wire->hearUntil ([] (const ArtNetWire& w) { return w.allDimmersAre (0); }, TestDeadline::hangMs))
            << "Black Out did not reach the wire";
    }

    void stopWith (int number)
    {
        ASSERT_EQ (0, kill (console->getPID(), number));
        ASSERT_TRUE (console->waitForExit (TestDeadline::hangMs)) << console->getLog();
        EXPECT_TRUE (console->exitedNormally()) << console->getLog();
    }

    bool nowhereToKeepChanges = false;
    juce::File backup;
};

class StopRequestWithNowhereToKeepChanges : public StopRequest
{
protected:
    StopRequestWithNowhereToKeepChanges() : StopRequest (10) { nowhereToKeepChanges = true; }
};
} // namespace

TEST_F (StopRequest, SaysWhereTheChangesWentAndThatTheyAreOfferedAtTheNextOpen)
{
    const auto showText = show.loadFileAsString();
    ASSERT_NO_FATAL_FAILURE (changeTheShow());
    ASSERT_NO_FATAL_FAILURE (stopWith (SIGTERM));
    EXPECT_EQ (0, console->getExitCode()) << console->getLog();

    const auto copies = backup.findChildFiles (juce::File::findFiles, false, "*.dmx");
    ASSERT_EQ (1, copies.size());
    EXPECT_TRUE (console->getLog().contains ("TavloDMX: The changes of \"" + show.getFullPathName()
                                             + "\" were kept in the auto-saved copy \"" + copies[0].getFullPathName()
                                             + "\"; it is offered when the show is next opened.\n"))
        << console->getLog();
    EXPECT_EQ (showText, show.loadFileAsString());
}

TEST_F (StopRequest, WithoutChangesSaysNothingAndEndsWell)
{
    ASSERT_TRUE (wire->hearUntil ([] (const ArtNetWire&) { return true; }, TestDeadline::hangMs)) << console->getLog();
    ASSERT_NO_FATAL_FAILURE (stopWith (SIGINT));
    EXPECT_EQ (0, console->getExitCode()) << console->getLog();
    EXPECT_FALSE (console->getLog().contains ("TavloDMX:")) << console->getLog();
    EXPECT_EQ (0, backup.getNumberOfChildFiles (juce::File::findFiles, "*.dmx"));
}

TEST_F (StopRequestWithNowhereToKeepChanges, SaysTheChangesAreLostAndWhyAndFails)
{
    for (const int number : { SIGTERM, SIGINT })
    {
        SCOPED_TRACE (number == SIGTERM ? "SIGTERM" : "SIGINT");
        if (! console->isRunning())
        {
            console = std::make_unique<ConsoleProcess> (home);
            ASSERT_TRUE (console->start ({ show.getFullPathName() }));
            window = x.waitForWindowOf (console->getPID(), TestDeadline::hangMs, "demo - TavloDMX");
            ASSERT_NE (0u, window) << console->getLog();
        }
        ASSERT_NO_FATAL_FAILURE (changeTheShow());
        ASSERT_NO_FATAL_FAILURE (stopWith (number));
        EXPECT_EQ (1, console->getExitCode()) << console->getLog();
        const auto log = console->getLog();
        EXPECT_TRUE (log.contains ("TavloDMX: The changes of \"" + show.getFullPathName()
                                   + "\" could not be saved in the auto-saved copy \"" + backup.getFullPathName() + "/"))
            << log;
        // The system's reason ends the line.
        EXPECT_TRUE (log.fromFirstOccurrenceOf (".dmx\": ", false, false).upToFirstOccurrenceOf ("\n", false, false).isNotEmpty())
            << log;
        EXPECT_TRUE (backup.existsAsFile());
    }
}
