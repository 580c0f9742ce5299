// The workspace layout survives being opened and saved: panels near the right and bottom edges of a window
// at the screen's size (maximised, on a server without a window manager) are saved where the file had them,
// however the console laid them out before its window took its saved size.
#include "ConsoleProcess.h"
#include "DisplayFolderTest.h"
#include "PollUntil.h"
#include "ProcessStatus.h"
#include "TestData.h"
#include "TestHelpers.h"
#include "XDisplayClient.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <sys/stat.h>

namespace
{
class WorkspaceLayout : public DisplayFolderTest
{
protected:
    WorkspaceLayout() : DisplayFolderTest ("layout") {}

    void SetUp() override
    {
        DisplayFolderTest::SetUp();
        home = root;
        show = home.getChildFile ("demo.dmx");
    }

    void TearDown() override
    {
        if (console != nullptr && console->isRunning())
        {
            kill (console->getPID(), SIGTERM);
            console->waitForExit (TestDeadline::hangMs);
        }
        DisplayFolderTest::TearDown();
    }

    // Opens the show, saves it with the command key and quits; the saved project, or a void var when no save
    // came.
    juce::var openSaveAndQuit()
    {
        // An old time, so that the save shows as a newer one.
        const auto before = juce::Time (2020, 0, 1, 0, 0);
        show.setLastModificationTime (before);

        console = std::make_unique<ConsoleProcess> (home);
        if (! console->start ({ show.getFullPathName() }))
            return {};
        // The key goes to the window once it has its saved size: the console takes keys once it has opened
        // its show, and the window it then shows is the one that keeps it.
        const auto window = waitForShowWindow();
        if (window == 0)
            return {};

        // The save is done once the new file is in place and the console has let go of the one it replaced,
        // which it holds until the save is counted as written. A stop request before that keeps the show in an
        // auto-saved copy, and the next open would ask about that copy first.
        struct stat replaced {};
        if (::stat (show.getFullPathName().toRawUTF8(), &replaced) != 0)
            return {};
        const auto pid = console->getPID();
        const bool saved = x.pressKeys (window, "ctrl+s")
                           && pollUntil ([&]
                           {
                               return show.getLastModificationTime() != before
                                      && ! ProcessStatus::holdsOpen (pid, replaced.st_dev, replaced.st_ino);
                           });
        kill (console->getPID(), SIGTERM);
        const bool ended = console->waitForExit (TestDeadline::hangMs);
        EXPECT_TRUE (ended && console->getExitCode() == 0) << console->getLog();
        return saved ? juce::JSON::parse (show) : juce::var();
    }

    // The console's window named after the show, once it has the show's size ("window" in the file: the
    // screen's); 0 when it never came.
    XDisplayClient::WindowID waitForShowWindow()
    {
        return x.waitForWindow (console->getPID(), TestDeadline::hangMs, [this] (XDisplayClient::WindowID w)
        {
            const auto geometry = x.getGeometry (w);
            return x.getTitle (w) == "demo - TavloDMX" && geometry.width == 1920 && geometry.height == 1080;
        });
    }

    // "type bounds" of every panel of every workspace, in the order saved.
    static juce::StringArray panelBounds (const juce::var& project)
    {
        juce::StringArray bounds;
        if (auto* workspaces = project["workspace"].getArray())
            for (auto& workspace : *workspaces)
                if (auto* panels = workspace["panel"].getArray())
                    for (auto& panel : *panels)
                        bounds.add (panel["type"].toString() + " " + panel["bounds"].toString());
        return bounds;
    }

    juce::File home, show;
    std::unique_ptr<ConsoleProcess> console;
};
} // namespace

TEST_F (WorkspaceLayout, PanelsNearTheEdgesOfAMaximisedWindowComeBackAndAreSavedWhereTheyWere)
{
    auto project = juce::JSON::parse (TestData::file ("demo/demo.dmx"));
    ASSERT_TRUE (project.isObject());
    project.getDynamicObject()->setProperty ("window", "0 0 1920 1080");
    project.getDynamicObject()->setProperty ("currentWorkspace", 0);
    auto* panels = project["workspace"][0]["panel"].getArray();
    ASSERT_NE (nullptr, panels);
    ASSERT_EQ (3, panels->size());
    // Beyond what a 1200 px wide start size keeps in reach, near the bottom of the workspace of a 1080 px high
    // window, and in both corners' reach.
    const char* const placed[] = { "1350 275 560 300", "600 560 500 300", "1300 600 600 240" };
    for (int i = 0; i < 3; ++i)
        (*panels)[i].getDynamicObject()->setProperty ("bounds", placed[i]);
    ASSERT_TRUE (show.replaceWithText (juce::JSON::toString (project)));
    const auto written = panelBounds (project);

    const auto firstSave = openSaveAndQuit();
    ASSERT_TRUE (firstSave.isObject()) << "the first save did not come\n" << (console ? console->getLog() : "");
    EXPECT_EQ (written, panelBounds (firstSave));

    const auto secondSave = openSaveAndQuit();
    ASSERT_TRUE (secondSave.isObject()) << "the second save did not come\n" << (console ? console->getLog() : "");
    EXPECT_EQ (panelBounds (firstSave), panelBounds (secondSave));
    EXPECT_EQ (firstSave["window"], secondSave["window"]);
}
