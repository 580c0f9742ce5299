// One console per settings folder, however long the folder's path: a second start on the same show hands it
// over and ends. Two consoles that cannot meet (each with a runtime folder of its own, or each in a network
// namespace of its own) keep the show's changes in two auto-saved copies, never in one, the second says so,
// and the next open of the show offers the newest.
#include "CConsoleSocketPlace.h"
#include "ConsoleProcess.h"
#include "DisplayFolderTest.h"
#include "PollUntil.h"
#include "SystemTemporaryFolder.h"
#include "TestDeadline.h"
#include "TestHelpers.h"
#include "XDisplayClient.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <optional>
#include <sys/stat.h>

namespace
{
// A home whose settings folder's path is longer than 80 bytes, with a show beside it.
struct LongHome
{
    explicit LongHome (const juce::File& root)
        : home (root.getChildFile ("home-of-an-operator-with-a-rather-long-folder-name/and-one-more-level-for-it")),
          show (root.getChildFile ("shows/show.dmx"))
    {
        home.createDirectory();
        show.create();
        show.replaceWithText (R"({"cookie": "tavlodmx", "version": 197382, "projectUniqueID": "7e7e7e7e7e7e7e7e7e7e7e7e7e7e7e7e", "projectName": "one show", "master": 1})");
    }

    juce::File backup() const { return home.getChildFile (".config/TavloDMX/backup"); }
    juce::Array<juce::File> copies() const { return backup().findChildFiles (juce::File::findFiles, false, "*.dmx"); }

    juce::File home, show;
};

struct FileState
{
    ino_t inode = 0;
    juce::String content;
    bool operator== (const FileState& other) const { return inode == other.inode && content == other.content; }
};

FileState stateOf (const juce::File& file)
{
    struct stat status {};
    ::lstat (file.getFullPathName().toRawUTF8(), &status);
    return { status.st_ino, file.loadFileAsString() };
}

// A folder only its user may use, as a login's runtime folder is.
juce::String privateFolder (const juce::File& folder, int mode = 0700)
{
    folder.createDirectory();
    ::chmod (folder.getFullPathName().toRawUTF8(), (mode_t) mode);
    return folder.getFullPathName();
}

class OneConsole : public DisplayFolderTest
{
protected:
    OneConsole() : DisplayFolderTest ("one") {}

    // The main window of a console showing the show; 0 when none came.
    XDisplayClient::WindowID showWindow (ConsoleProcess& console)
    {
        return x.waitForWindowTitled (console.getPID(), "show - TavloDMX", TestDeadline::hangMs);
    }

    // The titles of the console's windows, for a failure's message.
    juce::String titlesOf (ConsoleProcess& console)
    {
        juce::StringArray titles;
        for (const auto w : x.windowsOf (console.getPID(), [] (auto) { return true; }))
            titles.add ("\"" + x.getTitle (w) + "\"");
        return titles.joinIntoString (", ");
    }

    // A click on the status line at the window's bottom right corner gives the console's main view the
    // keyboard focus, which it would otherwise take a moment after it started, from whatever window had it
    // then: from another console's question, whose keys would then go astray.
    ::testing::AssertionResult settleFocus (ConsoleProcess& console)
    {
        const auto window = showWindow (console);
        const auto size = x.getGeometry (window);
        if (window == 0 || ! x.click (window, size.width - 20, size.height - 8))
            return ::testing::AssertionFailure() << "the console's window could not be clicked; windows: " << titlesOf (console);
        return ::testing::AssertionSuccess();
    }

    // Black Out marks the show changed; the save question that Open then asks says that it is, and Cancel
    // keeps it so. The window is looked up anew: the console may have replaced it since it was first seen.
    ::testing::AssertionResult change (ConsoleProcess& console)
    {
        const auto window = showWindow (console);
        const auto question = [&] { return x.waitForWindowTitled (console.getPID(), "Tavlo DMX", 0); };
        if (window == 0 || ! x.pressKeysHolding (window, "ctrl", "b o", [&] { return question() != 0; }))
            return ::testing::AssertionFailure() << "the show was not changed: Open asked nothing; windows: "
                                                 << titlesOf (console) << "; focus on " << x.getTitle (x.focusedWindow())
                                                 << "\n" << console.getLog();
        if (! x.dismiss (question(), "Escape"))
            return ::testing::AssertionFailure() << "the save question did not go; windows: " << titlesOf (console)
                                                 << "; focus on " << x.getTitle (x.focusedWindow());
        return ::testing::AssertionSuccess();
    }

    static ::testing::AssertionResult stop (ConsoleProcess& console)
    {
        kill (console.getPID(), SIGTERM);
        if (! console.waitForExit (TestDeadline::hangMs) || console.getExitCode() != 0)
            return ::testing::AssertionFailure() << "the console did not end cleanly\n" << console.getLog();
        return ::testing::AssertionSuccess();
    }

};
} // namespace

TEST_F (OneConsole, ASecondStartOnTheShowHandsItOverWhereverTheSocketIs)
{
    struct Case
    {
        const char* what;
        std::function<std::optional<std::string> (const juce::File& folder)> runtimeFolder;
    };
    // Runtime folders in /tmp, where the socket's path fits however deep the test's folder lies.
    const SystemTemporaryFolder runtimeFolders ("tavlo-one");
    ASSERT_TRUE (runtimeFolders.isValid());
    const auto runtime = runtimeFolders.getFile();
    const Case cases[] = {
        { "no runtime folder: an abstract socket", [] (const juce::File&) { return std::nullopt; } },
        { "a private runtime folder", [&] (const juce::File&) { return privateFolder (runtime.getChildFile ("private")).toStdString(); } },
        { "a runtime folder open to others", [&] (const juce::File&) { return privateFolder (runtime.getChildFile ("open"), 0755).toStdString(); } },
    };
    int row = 0;
    for (const auto& c : cases)
    {
        const auto folder = root.getChildFile (juce::String (++row));
        const LongHome where (folder);
        const auto runtimeFolder = c.runtimeFolder (folder);
        const auto result = [&]() -> ::testing::AssertionResult
        {
            ConsoleProcess first (where.home), second (where.home);
            for (auto* console : { &first, &second })
                console->setEnvironment ("XDG_RUNTIME_DIR", runtimeFolder);
            if (! first.start ({ where.show.getFullPathName() }) || showWindow (first) == 0)
                return ::testing::AssertionFailure() << "the first console did not show the show\n" << first.getLog();
            if (! second.start ({ where.show.getFullPathName() }))
                return ::testing::AssertionFailure() << "the second start did not start";
            if (! second.waitForExit (TestDeadline::hangMs) || second.getExitCode() != 0)
                return ::testing::AssertionFailure() << "the second start became a console of its own\n" << second.getLog();
            if (! first.isRunning() || first.getLog().contains ("cannot keep to one console"))
                return ::testing::AssertionFailure() << first.getLog();
            return stop (first);
        }();
        EXPECT_TRUE (result) << c.what << ": the settings folder's path is "
                             << where.home.getChildFile (".config/TavloDMX").getFullPathName().length() << " bytes";
    }
}

TEST_F (OneConsole, TwoConsolesThatCannotMeetNeverWriteOneCopy)
{
    struct Case
    {
        const char* what;
        // Sets console 1 or 2 apart; false when it cannot be done here.
        std::function<bool (ConsoleProcess&, int number, const juce::File& folder, const juce::File& settings)> apart;
    };
    // Runtime folders in /tmp, where the socket's path fits however deep the test's folder lies.
    const SystemTemporaryFolder runtimeFolders ("tavlo-apart");
    const Case cases[] = {
        { "a runtime folder each", [&runtimeFolders] (ConsoleProcess& console, int number, const juce::File&, const juce::File& settings)
          {
              if (! runtimeFolders.isValid())
                  return false;
              const auto runtimeFolder = privateFolder (runtimeFolders.getFile().getChildFile ("run" + juce::String (number))).toStdString();
              console.setEnvironment ("XDG_RUNTIME_DIR", runtimeFolder);
              return CConsoleSocketPlace::choose (runtimeFolder.c_str(), settings).kind == CConsoleSocketPlace::Kind::file;
          } },
        { "a network namespace each", [] (ConsoleProcess& console, int, const juce::File&, const juce::File&)
          {
              // An abstract socket is seen only in its own network namespace; making one needs root.
              if (::geteuid() != 0 || std::system ("unshare -n true >/dev/null 2>&1") != 0)
                  return false;
              console.setLauncher ({ "unshare", "-n" });
              return true;
          } },
    };
    int row = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto folder = root.getChildFile (juce::String (++row));
        const LongHome where (folder);
        ConsoleProcess first (where.home), second (where.home);
        const auto settings = where.home.getChildFile (".config/TavloDMX");
        if (! c.apart (first, 1, folder, settings) || ! c.apart (second, 2, folder, settings))
        {
            std::cout << "Skipped \"" << c.what << "\": the consoles cannot be set apart so here (a network namespace "
                         "needs root and unshare; a runtime folder needs a folder of its own in /tmp)." << std::endl;
            continue;
        }
        const auto result = [&]() -> ::testing::AssertionResult
        {
            // Each console is changed before the next starts, its focus settled first (settleFocus).
            if (! first.start ({ where.show.getFullPathName() }))
                return ::testing::AssertionFailure() << "the first console did not start";
            if (showWindow (first) == 0)
                return ::testing::AssertionFailure() << "the first console did not show the show\n" << first.getLog();
            if (auto changed = settleFocus (first); ! changed)
                return changed;
            if (auto changed = change (first); ! changed)
                return changed;
            if (! second.start ({ where.show.getFullPathName() }))
                return ::testing::AssertionFailure() << "the second console did not start";
            if (showWindow (second) == 0)
                return ::testing::AssertionFailure() << "the second start did not become a console\n" << second.getLog();
            // The second says that another console has the show open.
            const auto notice = x.waitForWindowTitled (second.getPID(), "TavloDMX", TestDeadline::hangMs);
            if (notice == 0)
                return ::testing::AssertionFailure() << "the second console did not say that the show is open elsewhere";
            if (! x.dismiss (notice, "Return"))
                return ::testing::AssertionFailure() << "the notice did not go; windows: " << titlesOf (second)
                                                     << "; focus on " << x.getTitle (x.focusedWindow());
            if (auto changed = settleFocus (second); ! changed)
                return changed;
            if (auto changed = change (second); ! changed)
                return changed;

            if (auto stopped = stop (first); ! stopped)
                return stopped;
            const auto afterFirst = where.copies();
            if (afterFirst.size() != 1)
                return ::testing::AssertionFailure() << "the first console's stop left " << afterFirst.size() << " copies";
            const auto firstCopy = stateOf (afterFirst[0]);
            if (auto stopped = stop (second); ! stopped)
                return stopped;
            const auto afterSecond = where.copies();
            if (afterSecond.size() != 2)
                return ::testing::AssertionFailure() << "the second console's stop left " << afterSecond.size() << " copies";
            if (! (stateOf (afterFirst[0]) == firstCopy))
                return ::testing::AssertionFailure() << "the second console wrote over the first one's copy";

            // The next open of the show offers the newest copy; Cancel leaves both.
            ConsoleProcess next (where.home);
            if (! next.start ({ where.show.getFullPathName() }))
                return ::testing::AssertionFailure() << "the next console did not start";
            const auto offer = x.waitForWindow (next.getPID(), TestDeadline::hangMs,
                                                [this] (auto w) { return x.getTitle (w) == "Auto Saved Project Found"; });
            if (offer == 0)
                return ::testing::AssertionFailure() << "the next open offered no copy\n" << next.getLog();
            if (! x.dismiss (offer, "Escape"))
                return ::testing::AssertionFailure() << "the offer did not go";
            if (auto stopped = stop (next); ! stopped)
                return stopped;
            if (where.copies().size() != 2)
                return ::testing::AssertionFailure() << "Cancel did not leave both copies";
            return ::testing::AssertionSuccess();
        }();
        EXPECT_TRUE (result) << c.what;
    }
}
