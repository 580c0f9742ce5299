// A second start of the console hands its file to the one running and ends; the running console opens it.
#include "CConsoleSocketPlace.h"
#include "ConsoleProcess.h"
#include "TestData.h"
#include "TestDeadline.h"
#include "TestHelpers.h"
#include "XDisplayClient.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

TEST (SecondStart, HandsItsFileToTheRunningConsoleAndEnds)
{
    XDisplayClient x;
    ASSERT_TRUE (x.isOpen()) << "no X display: run through CTest, which starts a virtual X server";

    const auto home = TestHelpers::makeTemporaryFolder ("second");
    const auto show = home.getChildFile ("demo show.dmx");
    ASSERT_TRUE (TestData::file ("demo/demo.dmx").copyFileTo (show));
    // The socket in a runtime folder of the test's own, where the test's folder is short enough to hold one.
    const auto runtimeFolder = home.getChildFile ("run");
    ASSERT_TRUE (runtimeFolder.createDirectory());
    ASSERT_EQ (0, ::chmod (runtimeFolder.getFullPathName().toRawUTF8(), 0700));
    const auto place = CConsoleSocketPlace::choose (runtimeFolder.getFullPathName().toRawUTF8(), home.getChildFile (".config/TavloDMX"));
    const auto inRuntimeFolder = [&runtimeFolder] (ConsoleProcess& console)
    {
        console.setEnvironment ("XDG_RUNTIME_DIR", runtimeFolder.getFullPathName().toStdString());
        return &console;
    };

    ConsoleProcess first (home);
    ASSERT_TRUE (inRuntimeFolder (first)->start());
    ASSERT_NE (0u, x.waitForWindowOf (first.getPID(), TestDeadline::hangMs)) << first.getLog();
    auto window = x.waitForWindowTitled (first.getPID(), "default - TavloDMX", TestDeadline::hangMs);
    ASSERT_NE (0u, window);

    // The same user's second start, with the path as one argument, as a desktop's "open with" passes it.
    ConsoleProcess second (home);
    ASSERT_TRUE (inRuntimeFolder (second)->start ({ show.getFullPathName() }));
    ASSERT_TRUE (second.waitForExit (TestDeadline::hangMs)) << second.getLog();
    EXPECT_TRUE (second.exitedNormally());
    EXPECT_EQ (0, second.getExitCode());
    window = x.waitForWindowTitled (first.getPID(), "demo show - TavloDMX", TestDeadline::hangMs);
    ASSERT_NE (0u, window);

    // A start without a file changes nothing in the running console.
    ConsoleProcess third (home);
    ASSERT_TRUE (inRuntimeFolder (third)->start());
    ASSERT_TRUE (third.waitForExit (TestDeadline::hangMs));
    EXPECT_EQ (0, third.getExitCode());
    EXPECT_EQ (juce::String ("demo show - TavloDMX"), x.getTitle (window));

    ASSERT_TRUE (x.requestClose (window));
    ASSERT_TRUE (first.waitForExit (TestDeadline::hangMs)) << first.getLog();
    EXPECT_EQ (0, first.getExitCode());

    // A socket left behind, as by a console that crashed, is replaced by the next start.
    ConsoleProcess crashed (home);
    ASSERT_TRUE (inRuntimeFolder (crashed)->start());
    ASSERT_NE (0u, x.waitForWindowOf (crashed.getPID(), TestDeadline::hangMs));
    kill (crashed.getPID(), SIGKILL);
    crashed.waitForExit (TestDeadline::hangMs);
    if (place.kind == CConsoleSocketPlace::Kind::file)
    {
        EXPECT_TRUE (juce::File (place.name).exists());
    }
    ConsoleProcess next (home);
    ASSERT_TRUE (inRuntimeFolder (next)->start());
    const auto nextWindow = x.waitForWindowOf (next.getPID(), TestDeadline::hangMs);
    EXPECT_NE (0u, nextWindow) << next.getLog();
    kill (next.getPID(), SIGTERM);
    EXPECT_TRUE (next.waitForExit (TestDeadline::hangMs));
    EXPECT_EQ (0, next.getExitCode());

    home.deleteRecursively();
}

TEST (SecondStart, AConsoleThatHoldsTheSocketWithoutAnsweringIsNotJoinedByASecondOne)
{
    XDisplayClient x;
    ASSERT_TRUE (x.isOpen()) << "no X display: run through CTest, which starts a virtual X server";

    const auto home = TestHelpers::makeTemporaryFolder ("hung");
    // Without a runtime folder (as ConsoleProcess starts it), the console's socket is the abstract one.
    const auto place = CConsoleSocketPlace::choose (nullptr, home.getChildFile (".config/TavloDMX"));
    ASSERT_EQ (CConsoleSocketPlace::Kind::abstract, place.kind) << place.problem;

    // A console that is alive but busy: its socket takes connections and never answers.
    const int hung = ::socket (AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address;
    socklen_t length = 0;
    ASSERT_TRUE (place.makeAddress (address, length));
    ASSERT_EQ (0, ::bind (hung, reinterpret_cast<const sockaddr*> (&address), length));
    ASSERT_EQ (0, ::listen (hung, 4));

    ConsoleProcess second (home);
    ASSERT_TRUE (second.start());
    ASSERT_TRUE (second.waitForExit (TestDeadline::hangMs)) << "the second start became a console\n" << second.getLog();
    EXPECT_EQ (1, second.getExitCode());
    EXPECT_TRUE (second.getLog().contains ("did not answer")) << second.getLog();

    ::close (hung);
    home.deleteRecursively();
}
