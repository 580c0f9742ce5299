// Two files of one show (begun from one template: they share its id), one of them on a stick. The stick's
// show is changed and stopped, so its changes are only in its auto-saved copy; with the stick unplugged, the
// other file is opened and offered that copy. Whatever this file is answered, the copy stays the stick's.
#include "DemoConsoleTest.h"
#include "ShowOnDisk.h"

#include <csignal>

namespace
{
class MovedShowsCopy : public DemoConsoleTest
{
protected:
    MovedShowsCopy() : DemoConsoleTest (70) {}
};
} // namespace

// Yes to the stick's copy in the other file, then Exit > No: the console quits, the stick's copy is still
// there as it was, and the stick's file is offered it once the stick is back.
TEST_F (MovedShowsCopy, YesToAnotherFilesCopyThenExitNoKeepsThatCopy)
{
    const auto backup = home.getChildFile (".config/TavloDMX/backup");
    const auto other = home.getChildFile ("home-files").getChildFile ("b.dmx");
    ASSERT_TRUE (other.getParentDirectory().createDirectory());
    ASSERT_TRUE (show.copyFileTo (other));
    ASSERT_TRUE (other.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (1)));

    // Black Out, a change of the stick's show, seen on the wire; a stop request keeps it in the copy.
    ASSERT_TRUE (wire->hearUntil ([] (const ArtNetWire&) { return true; }, TestDeadline::hangMs)) << console->getLog();
    ASSERT_TRUE (x.pressKeys (window, "ctrl+b"));
    ASSERT_TRUE (wire->hearUntil ([] (const ArtNetWire& w) { return w.allDimmersAre (0); }, TestDeadline::hangMs));
    kill (console->getPID(), SIGTERM);
    ASSERT_TRUE (console->waitForExit (TestDeadline::hangMs));
    ASSERT_EQ (0, console->getExitCode()) << console->getLog();
    const auto copies = ShowOnDisk::filesIn (backup);
    ASSERT_EQ (1, copies.size());
    const auto copyText = copies[0].loadFileAsString();

    // The stick is unplugged: the other file is offered the stick's copy, and Yes loads it.
    const auto unplugged = home.getChildFile ("unplugged").getChildFile (show.getFileName());
    ASSERT_TRUE (unplugged.getParentDirectory().createDirectory());
    ASSERT_TRUE (show.moveFileTo (unplugged));
    console = std::make_unique<ConsoleProcess> (home);
    ASSERT_TRUE (console->start ({ other.getFullPathName() }));
    const auto isOffer = [this] (XDisplayClient::WindowID w) { return x.getTitle (w) == "Auto Saved Project Found"; };
    auto offer = x.waitForWindow (console->getPID(), TestDeadline::hangMs, isOffer);
    ASSERT_NE (0u, offer) << console->getLog();
    ASSERT_TRUE (answer (offer, "Return"));
    window = x.waitForWindowTitled (console->getPID(), "b - TavloDMX", TestDeadline::hangMs);
    ASSERT_NE (0u, window) << console->getLog();

    // Exit: the loaded show is changed, so the console asks; No quits without saving.
    ASSERT_TRUE (x.requestClose (window));
    const auto question = x.waitForWindow (console->getPID(), TestDeadline::hangMs,
                                           [this] (XDisplayClient::WindowID w) { return x.getTitle (w) == "Tavlo DMX"; });
    ASSERT_NE (0u, question) << "the show loaded from the copy was not changed\n" << console->getLog();
    ASSERT_TRUE (answer (question, "n"));
    ASSERT_TRUE (console->waitForExit (TestDeadline::hangMs)) << "No did not quit";
    EXPECT_EQ (0, console->getExitCode()) << console->getLog();
    ASSERT_TRUE (copies[0].existsAsFile()) << "the stick's only copy of its changes went with the other file's No";
    EXPECT_EQ (copyText, copies[0].loadFileAsString());

    // The stick is back: its file is offered its copy.
    ASSERT_TRUE (unplugged.moveFileTo (show));
    console = std::make_unique<ConsoleProcess> (home);
    ASSERT_TRUE (console->start ({ show.getFullPathName() }));
    offer = x.waitForWindow (console->getPID(), TestDeadline::hangMs, isOffer);
    ASSERT_NE (0u, offer) << "the stick's file was offered nothing\n" << console->getLog();
    ASSERT_TRUE (answer (offer, "Escape"));
    window = x.waitForWindowTitled (console->getPID(), "demo - TavloDMX", TestDeadline::hangMs);
    ASSERT_NE (0u, window) << console->getLog();
}
