// A stop request keeps a changed show in its auto-saved copy: inside the console's backup folder whatever the
// show file says its id is, never over another file. The next start with that file offers the copy; a start
// with the show moved elsewhere keeps it.
#include "DemoConsoleTest.h"
#include "ShowOnDisk.h"

#include <csignal>

namespace
{
class AutoSavedCopy : public DemoConsoleTest
{
protected:
    AutoSavedCopy() : DemoConsoleTest (18) {}

    // The show's id leads from the backup folder up to the root and down to a file of the operator's.
    void prepareShow() override
    {
        victim = home.getChildFile ("victim.dmx");
        ASSERT_TRUE (victim.replaceWithText ("weeks of work"));
        id = juce::String::repeatedString ("../", 16) + victim.getFullPathName().dropLastCharacters (4).substring (1);
        auto project = juce::JSON::parse (show);
        project.getDynamicObject()->setProperty ("projectUniqueID", id);
        ASSERT_TRUE (show.replaceWithText (juce::JSON::toString (project)));
    }

    // Black Out, a change of the show seen on the wire, then a stop request: the change goes into the one
    // auto-saved copy of the backup folder, listed in copies.
    void leaveABlackOutInTheCopy (juce::Array<juce::File>& copies)
    {
        ASSERT_TRUE (wire->hearUntil ([] (const ArtNetWire&) { return true; }, TestDeadline::hangMs)) << console->getLog();
        ASSERT_TRUE (x.pressKeys (window, "ctrl+b"));
        ASSERT_TRUE (wire->hearUntil ([] (const ArtNetWire& w) { return w.allDimmersAre (0); }, TestDeadline::hangMs));
        kill (console->getPID(), SIGTERM);
        ASSERT_TRUE (console->waitForExit (TestDeadline::hangMs));
        copies = ShowOnDisk::filesIn (home.getChildFile (".config/TavloDMX/backup"));
        ASSERT_EQ (1, copies.size());
    }

    juce::File victim;
    juce::String id;
};
} // namespace

TEST_F (AutoSavedCopy, AStopRequestWritesItInsideTheBackupFolderAndTheNextStartOffersIt)
{
    const auto showText = show.loadFileAsString();
    const auto backup = home.getChildFile (".config/TavloDMX/backup");

    // Go, then Black Out, a change of the show, seen on the wire.
    ASSERT_TRUE (wire->hearUntil ([] (const ArtNetWire&) { return true; }, TestDeadline::hangMs)) << console->getLog();
    ASSERT_TRUE (x.pressKeys (window, "space"));
    ASSERT_TRUE (wire->hearUntil ([] (const ArtNetWire& w) { return w.allDimmersAre (153); }, TestDeadline::hangMs));
    ASSERT_TRUE (x.pressKeys (window, "ctrl+b"));
    ASSERT_TRUE (wire->hearUntil ([] (const ArtNetWire& w) { return w.allDimmersAre (0); }, TestDeadline::hangMs));

    kill (console->getPID(), SIGTERM);
    ASSERT_TRUE (console->waitForExit (TestDeadline::hangMs));
    EXPECT_EQ (0, console->getExitCode()) << console->getLog();

    EXPECT_EQ (juce::String ("weeks of work"), victim.loadFileAsString());
    EXPECT_EQ (showText, show.loadFileAsString());
    const auto copies = ShowOnDisk::filesIn (backup);
    ASSERT_EQ (1, copies.size());
    EXPECT_EQ (juce::String (".dmx"), copies[0].getFileExtension());
    EXPECT_EQ (id, juce::JSON::parse (copies[0])["projectUniqueID"].toString());

    // The copy is newer than the file: the next start with it asks, and Cancel keeps the file's show.
    ASSERT_TRUE (show.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (1)));
    console = std::make_unique<ConsoleProcess> (home);
    ASSERT_TRUE (console->start ({ show.getFullPathName() }));
    const auto offer = x.waitForWindow (console->getPID(), TestDeadline::hangMs, [this] (XDisplayClient::WindowID w)
                                        { return x.getTitle (w) == "Auto Saved Project Found"; });
    ASSERT_NE (0u, offer) << console->getLog();
    ASSERT_TRUE (answer (offer, "Escape"));
    window = x.waitForWindowTitled (console->getPID(), "demo - TavloDMX", TestDeadline::hangMs);
    ASSERT_NE (0u, window) << console->getLog();
    EXPECT_EQ (juce::String ("weeks of work"), victim.loadFileAsString());
}

// A stop request while the start-up question "Auto Saved Project Found" is open ends the console as at any
// other time, and loses nothing: the copy stays for the next start and the show file is untouched.
TEST_F (AutoSavedCopy, AStopRequestWhileTheCopyIsOfferedAtStartEndsTheConsoleAndKeepsTheCopy)
{
    const auto showText = show.loadFileAsString();

    juce::Array<juce::File> copies;
    ASSERT_NO_FATAL_FAILURE (leaveABlackOutInTheCopy (copies));
    const auto copyText = copies[0].loadFileAsString();

    ASSERT_TRUE (show.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (1)));
    console = std::make_unique<ConsoleProcess> (home);
    ASSERT_TRUE (console->start ({ show.getFullPathName() }));
    const auto offer = x.waitForWindow (console->getPID(), 30000, [this] (XDisplayClient::WindowID w)
                                        { return x.getTitle (w) == "Auto Saved Project Found"; });
    ASSERT_NE (0u, offer) << console->getLog();

    kill (console->getPID(), SIGTERM);
    ASSERT_TRUE (console->waitForExit (TestDeadline::hangMs)) << "the console kept running with the question open";
    EXPECT_TRUE (console->exitedNormally());
    EXPECT_EQ (0, console->getExitCode()) << console->getLog();
    EXPECT_EQ (showText, show.loadFileAsString());
    ASSERT_TRUE (copies[0].existsAsFile());
    EXPECT_EQ (copyText, copies[0].loadFileAsString());
}

// A show moved by a copy that does not keep file times (cp -r, an unzip) after a stop request left its changes
// in the auto-saved copy: the moved file is newer than the copy, so the copy is not offered, and it stays.
TEST_F (AutoSavedCopy, AShowMovedWithoutItsFileTimesOpensAndItsCopyStays)
{
    const auto backup = home.getChildFile (".config/TavloDMX/backup");

    juce::Array<juce::File> copies;
    ASSERT_NO_FATAL_FAILURE (leaveABlackOutInTheCopy (copies));
    const auto copyText = copies[0].loadFileAsString();

    const auto moved = home.getChildFile ("moved").getChildFile (show.getFileName());
    ASSERT_TRUE (moved.getParentDirectory().createDirectory());
    ASSERT_TRUE (show.copyFileTo (moved));
    ASSERT_TRUE (moved.setLastModificationTime (copies[0].getLastModificationTime() + juce::RelativeTime::seconds (2)));
    ASSERT_TRUE (show.deleteFile());

    console = std::make_unique<ConsoleProcess> (home);
    ASSERT_TRUE (console->start ({ moved.getFullPathName() }));
    const auto first = x.waitForWindow (console->getPID(), TestDeadline::hangMs, [this] (XDisplayClient::WindowID w)
                                        { return x.getTitle (w) == "demo - TavloDMX" || x.getTitle (w) == "Auto Saved Project Found"; });
    ASSERT_NE (0u, first) << console->getLog();
    EXPECT_EQ (juce::String ("demo - TavloDMX"), x.getTitle (first));
    kill (console->getPID(), SIGTERM);
    ASSERT_TRUE (console->waitForExit (TestDeadline::hangMs));
    EXPECT_EQ (0, console->getExitCode()) << console->getLog();

    ASSERT_TRUE (copies[0].existsAsFile()) << "the auto-saved copy was deleted without being offered";
    EXPECT_EQ (copyText, copies[0].loadFileAsString());
    EXPECT_EQ (1, ShowOnDisk::filesIn (backup).size());
}
