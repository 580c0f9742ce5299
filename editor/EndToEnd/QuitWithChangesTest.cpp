// Closing the console with unsaved changes asks whether to save them: Cancel keeps the console running with
// its show, No quits without touching the show file.
#include "DemoConsoleTest.h"

namespace
{
// The save question's window, titled with the product's name as written in the question.
bool isSaveQuestion (XDisplayClient& x, XDisplayClient::WindowID window)
{
    return x.getTitle (window) == "Tavlo DMX";
}

// The window manager's close request, and the save question it brings up; 0 when none came.
XDisplayClient::WindowID closeUntilAsked (XDisplayClient& x, XDisplayClient::WindowID window, ConsoleProcess& console)
{
    if (! x.requestClose (window))
        return 0;
    return x.waitForWindow (console.getPID(), TestDeadline::hangMs, [&x] (auto w) { return isSaveQuestion (x, w); });
}

class QuitWithChanges : public DemoConsoleTest
{
protected:
    QuitWithChanges() : DemoConsoleTest (15) {}
};
} // namespace

TEST_F (QuitWithChanges, AsksAndCancelKeepsTheConsoleRunningThenNoQuitsWithoutSaving)
{
    const auto showText = show.loadFileAsString();

    ASSERT_TRUE (wire->hearUntil ([] (const ArtNetWire&) { return true; }, TestDeadline::hangMs)) << console->getLog();

    // The main executer's first cue brings the twelve dimmers to 60 %; Black Out, a change of the show, takes
    // them to 0 on the wire once it is in.
    const auto lit = [] (const ArtNetWire& w) { return w.allDimmersAre (153); };
    const auto dark = [] (const ArtNetWire& w) { return w.allDimmersAre (0); };
    ASSERT_TRUE (x.pressKeys (window, "space"));
    ASSERT_TRUE (wire->hearUntil (lit, TestDeadline::hangMs)) << "Go did not reach the wire";
    ASSERT_TRUE (x.pressKeys (window, "ctrl+b"));
    ASSERT_TRUE (wire->hearUntil (dark, TestDeadline::hangMs)) << "Black Out did not reach the wire";

    auto question = closeUntilAsked (x, window, *console);
    ASSERT_NE (0u, question) << "closing with changes did not ask\n" << console->getLog();
    ASSERT_TRUE (answer (question, "Escape")) << "Cancel did not close the question";

    // Still running, with its window and show, and still taking the operator's keys.
    EXPECT_TRUE (console->isRunning());
    EXPECT_TRUE (x.isMapped (window));
    EXPECT_EQ (juce::String ("demo - TavloDMX"), x.getTitle (window));
    ASSERT_TRUE (x.pressKeys (window, "ctrl+b"));
    EXPECT_TRUE (wire->hearUntil (lit, TestDeadline::hangMs)) << "the console took no key after Cancel";

    // Black Out went off again, but the show stays changed: the question comes again, and No quits.
    question = closeUntilAsked (x, window, *console);
    ASSERT_NE (0u, question) << "the second close did not ask\n" << console->getLog();
    ASSERT_TRUE (answer (question, "n"));
    ASSERT_TRUE (console->waitForExit (TestDeadline::hangMs)) << "No did not quit";
    EXPECT_TRUE (console->exitedNormally());
    EXPECT_EQ (0, console->getExitCode()) << console->getLog();
    EXPECT_EQ (showText, show.loadFileAsString()) << "No saved the show";
    EXPECT_TRUE (wire->staysQuiet (500)) << "Art-Net still flowing after the console ended";
}

TEST_F (QuitWithChanges, CloseRequestsWhileTheQuestionIsOpenAskNothingMoreAndNoEndsTheProcess)
{
    ASSERT_TRUE (wire->hearUntil ([] (const ArtNetWire&) { return true; }, TestDeadline::hangMs)) << console->getLog();
    ASSERT_TRUE (x.pressKeys (window, "ctrl+b"));
    ASSERT_TRUE (wire->hearUntil ([] (const ArtNetWire& w) { return w.allDimmersAre (0); }, TestDeadline::hangMs))
        << "Black Out did not reach the wire";

    const auto question = closeUntilAsked (x, window, *console);
    ASSERT_NE (0u, question) << "closing with changes did not ask\n" << console->getLog();
    // The operator closes again while the question is open; the console reads these before the answer's key.
    ASSERT_TRUE (x.requestClose (window));
    ASSERT_TRUE (x.requestClose (window));
    ASSERT_TRUE (answer (question, "n")) << "No did not close the question";

    ASSERT_TRUE (console->waitForExit (TestDeadline::hangMs)) << "the console kept running after No\n" << console->getLog();
    EXPECT_TRUE (console->exitedNormally());
    EXPECT_EQ (0, console->getExitCode()) << console->getLog();
    EXPECT_TRUE (wire->staysQuiet (500)) << "Art-Net still flowing after the console ended";
}

// The last frame on the wire at quit is the show's own: the output stops before the show is cleared, so no
// dark frame follows (the stage would go black at once and moving heads swing to their zero position).
TEST_F (QuitWithChanges, TheLastFrameOnTheWireIsTheShowsOwn)
{
    ASSERT_TRUE (wire->hearUntil ([] (const ArtNetWire&) { return true; }, TestDeadline::hangMs)) << console->getLog();
    ASSERT_TRUE (x.pressKeys (window, "space"));
    const auto lit = [] (const ArtNetWire& w) { return w.allDimmersAre (153); };
    ASSERT_TRUE (wire->hearUntil (lit, TestDeadline::hangMs)) << "Go did not reach the wire";
    // Black Out on and off: a change of the show, which stays lit.
    ASSERT_TRUE (x.pressKeys (window, "ctrl+b"));
    ASSERT_TRUE (wire->hearUntil ([] (const ArtNetWire& w) { return w.allDimmersAre (0); }, TestDeadline::hangMs));
    ASSERT_TRUE (x.pressKeys (window, "ctrl+b"));
    ASSERT_TRUE (wire->hearUntil (lit, TestDeadline::hangMs));

    const auto question = closeUntilAsked (x, window, *console);
    ASSERT_NE (0u, question) << "closing with changes did not ask\n" << console->getLog();
    ASSERT_TRUE (answer (question, "n"));
    ASSERT_TRUE (console->waitForExit (TestDeadline::hangMs)) << "No did not quit";
    EXPECT_EQ (0, console->getExitCode()) << console->getLog();

    // Everything sent up to the end is waiting on the listener's socket.
    wire->hear();
    const auto dimmers = wire->dimmers();
    EXPECT_TRUE (wire->allDimmersAre (153)) << "last frame's first dimmer: " << dimmers[0];
}

// Exit answered Yes when the save fails (the show's file is a link into a folder nobody can write, root
// included, as a read-only folder or a full disk would fail it): the console does not quit. It keeps the
// show and says why; answered No next time, it quits without saving.
TEST_F (QuitWithChanges, YesWhenTheSaveFailsKeepsTheConsoleRunningAndNoThenQuits)
{
    ASSERT_TRUE (wire->hearUntil ([] (const ArtNetWire&) { return true; }, TestDeadline::hangMs)) << console->getLog();
    ASSERT_TRUE (x.pressKeys (window, "ctrl+b"));
    ASSERT_TRUE (wire->hearUntil ([] (const ArtNetWire& w) { return w.allDimmersAre (0); }, TestDeadline::hangMs))
        << "Black Out did not reach the wire";
    const juce::File unwritable ("/proc/version");
    ASSERT_TRUE (unwritable.existsAsFile());
    ASSERT_TRUE (show.deleteFile());
    ASSERT_TRUE (unwritable.createSymbolicLink (show, false));

    auto question = closeUntilAsked (x, window, *console);
    ASSERT_NE (0u, question) << "closing with changes did not ask\n" << console->getLog();
    ASSERT_TRUE (answer (question, "y")) << "Yes did not close the question";

    // The failed save is said in a notice of its own; the console and its show are still there.
    const auto notice = x.waitForWindow (console->getPID(), TestDeadline::hangMs, [this] (XDisplayClient::WindowID w)
                                         { return w != window && x.getTitle (w) == "TavloDMX"; });
    ASSERT_NE (0u, notice) << "no notice of the failed save\n" << console->getLog();
    EXPECT_TRUE (console->isRunning()) << "the console quit although its show was not saved";
    EXPECT_TRUE (x.isMapped (window));
    EXPECT_EQ (juce::String ("demo - TavloDMX"), x.getTitle (window));
    ASSERT_TRUE (answer (notice, "Return"));

    question = closeUntilAsked (x, window, *console);
    ASSERT_NE (0u, question) << "the show's changes were not asked about again\n" << console->getLog();
    ASSERT_TRUE (answer (question, "n"));
    ASSERT_TRUE (console->waitForExit (TestDeadline::hangMs)) << "No did not quit";
    EXPECT_EQ (0, console->getExitCode()) << console->getLog();
}
