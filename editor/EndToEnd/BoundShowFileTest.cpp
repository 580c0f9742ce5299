// A show stays bound to the file it was opened from: an Export cancelled with Escape leaves it so, and Ctrl+S
// then writes that file; a link pointed elsewhere while the show is open does not take its saves elsewhere
// (the save is refused, the other show stays as it was); a stop request keeps the changes in the copy that the
// next open of the file opened offers, as the error output says.
#include "ArtNetWire.h"
#include "ConsoleProcess.h"
#include "DemoShowCopy.h"
#include "PollUntil.h"
#include "TestAddresses.h"
#include "TestDeadline.h"
#include "TestHelpers.h"
#include "XDisplayClient.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr int addressBlock = 120;

// Which file a name leads to (device and inode), and its bytes: a file left alone keeps both.
struct Kept
{
    juce::File file;
    juce::MemoryBlock bytes;
    dev_t device = 0;
    ino_t inode = 0;
};

Kept keep (const juce::File& file)
{
    Kept kept { file, {}, 0, 0 };
    file.loadFileAsData (kept.bytes);
    struct stat status;
    if (::stat (file.getFullPathName().toRawUTF8(), &status) == 0)
    {
        kept.device = status.st_dev;
        kept.inode = status.st_ino;
    }
    return kept;
}

bool untouched (const Kept& kept)
{
    const auto now = keep (kept.file);
    // Compared by hand: JUCE compares two empty blocks by passing null to memcmp.
    const auto size = now.bytes.getSize();
    return now.device == kept.device && now.inode == kept.inode && size == kept.bytes.getSize()
           && (size == 0 || std::memcmp (now.bytes.getData(), kept.bytes.getData(), size) == 0);
}

// A symbolic link pointed elsewhere as `ln -sfn` does it: a new link renamed over the old one.
bool pointLink (const juce::File& link, const char* target)
{
    const auto fresh = link.getFullPathName() + ".new";
    return ::symlink (target, fresh.toRawUTF8()) == 0 && std::rename (fresh.toRawUTF8(), link.getFullPathName().toRawUTF8()) == 0;
}

class BoundShowFile : public ::testing::Test
{
protected:
    BoundShowFile() : wire (TestAddresses::node (addressBlock)) {}

    void SetUp() override
    {
        ASSERT_TRUE (x.isOpen()) << "no X display: run through CTest, which starts a virtual X server";
        if (! XDisplayClient::hasInputTool())
            GTEST_SKIP() << "xdotool is not installed";
        ASSERT_TRUE (wire.isBound());
        home = TestHelpers::makeTemporaryFolder ("bound-show");
        ASSERT_TRUE (home.isDirectory());
    }

    void TearDown() override
    {
        stop();
        if (home.isDirectory())
            home.deleteRecursively();
    }

    // The demo show in a folder of its own: on the wire (to the stand-in node) or not.
    juce::File demoIn (const juce::String& folderName, bool onTheWire)
    {
        const auto folder = home.getChildFile (folderName);
        folder.createDirectory();
        return onTheWire ? DemoShowCopy::write (folder, TestAddresses::console (addressBlock), TestAddresses::node (addressBlock))
                         : DemoShowCopy::write (folder);
    }

    // The console started with the file; the first of its windows that is its main window or the offer of an
    // auto-saved copy.
    XDisplayClient::WindowID start (const juce::File& file)
    {
        console = std::make_unique<ConsoleProcess> (home);
        if (! console->start ({ file.getFullPathName() }))
            return 0;
        return x.waitForWindow (console->getPID(), TestDeadline::hangMs, [this] (XDisplayClient::WindowID w)
                                { return x.getTitle (w) == "demo - TavloDMX" || x.getTitle (w) == offerTitle; });
    }

    // The main window's show lit by Go, then changed by Black Out, both seen on the wire.
    void goAndBlackOut (XDisplayClient::WindowID window)
    {
        ASSERT_TRUE (wire.hearUntil ([] (const ArtNetWire&) { return true; }, TestDeadline::hangMs)) << console->getLog();
        ASSERT_TRUE (x.pressKeys (window, "space"));
        ASSERT_TRUE (wire.hearUntil ([] (const ArtNetWire& w) { return w.allDimmersAre (153); }, TestDeadline::hangMs));
        ASSERT_TRUE (x.pressKeys (window, "ctrl+b"));
        ASSERT_TRUE (wire.hearUntil ([] (const ArtNetWire& w) { return w.allDimmersAre (0); }, TestDeadline::hangMs))
            << "Black Out did not reach the wire";
    }

    // A window of the console titled so, other than the main window.
    XDisplayClient::WindowID waitForWindowTitled (const juce::String& title)
    {
        return x.waitForWindowTitled (console->getPID(), title, TestDeadline::hangMs);
    }

    bool answer (XDisplayClient::WindowID window, const juce::String& key)
    {
        return x.pressKeys (window, key) && x.waitUntilUnmapped (window, TestDeadline::hangMs);
    }

    // A stop request, which the console must end by, cleanly.
    void stop()
    {
        if (console == nullptr || ! console->isRunning())
            return;
        kill (console->getPID(), SIGTERM);
        ASSERT_TRUE (console->waitForExit (TestDeadline::hangMs)) << console->getLog();
        EXPECT_TRUE (console->exitedNormally());
        EXPECT_EQ (0, console->getExitCode()) << console->getLog();
    }

    // Started with the file, the copy is offered first; Cancel keeps it for later.
    void expectTheCopyOffered (const juce::File& file)
    {
        const auto first = start (file);
        ASSERT_NE (0u, first) << console->getLog();
        EXPECT_EQ (offerTitle, x.getTitle (first)) << "not offered when " << file.getFullPathName() << " was opened";
        if (x.getTitle (first) == offerTitle)
        {
            ASSERT_TRUE (answer (first, "Escape"));
        }
        ASSERT_NE (0u, waitForWindowTitled ("demo - TavloDMX")) << console->getLog();
        stop();
    }

    juce::File backupFolder() const { return home.getChildFile (".config/TavloDMX/backup"); }

    const juce::String offerTitle { "Auto Saved Project Found" };
    XDisplayClient x;
    ArtNetWire wire;
    juce::File home;
    std::unique_ptr<ConsoleProcess> console;
};
} // namespace

TEST_F (BoundShowFile, AfterAnExportCancelledCtrlSWritesTheShowsOwnFileAndTheStopsCopyIsOffered)
{
    const auto show = demoIn ("shows", true);
    const auto window = start (show);
    ASSERT_NE (0u, window) << console->getLog();
    ASSERT_NO_FATAL_FAILURE (goAndBlackOut (window));

    ASSERT_TRUE (x.pressKeys (window, "ctrl+alt+s"));
    const auto dialog = waitForWindowTitled ("Save Project...");
    ASSERT_NE (0u, dialog) << "Export asked for no file\n" << console->getLog();
    ASSERT_TRUE (answer (dialog, "Escape"));
    EXPECT_EQ (juce::String ("demo - TavloDMX"), x.getTitle (window));

    // Ctrl+S asks nothing: the save renames a new file into the show's place.
    const auto before = keep (show);
    ASSERT_TRUE (x.pressKeys (window, "ctrl+s"));
    ASSERT_TRUE (pollUntil ([&] { return ! untouched (before); })) << "Ctrl+S did not write the show's file\n" << console->getLog();

    // Changed again (Black Out off, and a cue added, which the file does not hold: a copy holding nothing more
    // than the file is not offered), then a stop request: the copy is the show file's.
    ASSERT_TRUE (x.pressKeys (window, "ctrl+b"));
    ASSERT_TRUE (wire.hearUntil ([] (const ArtNetWire& w) { return w.allDimmersAre (153); }, TestDeadline::hangMs));
    ASSERT_TRUE (x.pressKeys (window, "ctrl+r"));
    const auto addCue = waitForWindowTitled ("Add new empty cue?");
    ASSERT_NE (0u, addCue) << "Insert new cue did not ask\n" << console->getLog();
    ASSERT_TRUE (answer (addCue, "Return"));
    ASSERT_NO_FATAL_FAILURE (stop());
    const auto copies = backupFolder().findChildFiles (juce::File::findFiles, false, "*.dmx");
    ASSERT_EQ (1, copies.size()) << console->getLog();
    EXPECT_TRUE (console->getLog().contains ("TavloDMX: The changes of \"" + show.getFullPathName()
                                             + "\" were kept in the auto-saved copy \"" + copies[0].getFullPathName()
                                             + "\"; it is offered when the show is next opened.\n"))
        << console->getLog();

    expectTheCopyOffered (show);
}

// A folder link ("current" -> tour1) and a file link ("demo.dmx" -> tour1/demo.dmx), each pointed at tour2
// while the show opened through it is changed: Ctrl+S is refused with a notice, both shows stay as they were,
// and the stop request's copy names the file opened.
TEST_F (BoundShowFile, CtrlSAfterALinkWasPointedElsewhereIsRefusedAndLeavesBothShows)
{
    for (const bool folderLink : { true, false })
    {
        SCOPED_TRACE (folderLink ? "folder link" : "file link");
        const juce::String kind (folderLink ? "folder" : "file");
        const auto tour1 = demoIn (kind + "/tour1", true);
        const auto tour2 = demoIn (kind + "/tour2", false);
        const auto link = home.getChildFile (kind).getChildFile (folderLink ? "current" : "demo.dmx");
        ASSERT_TRUE (pointLink (link, folderLink ? "tour1" : "tour1/demo.dmx"));
        const auto name = folderLink ? link.getChildFile ("demo.dmx") : link;

        const auto window = start (name);
        ASSERT_NE (0u, window) << console->getLog();
        ASSERT_NO_FATAL_FAILURE (goAndBlackOut (window));
        ASSERT_TRUE (pointLink (link, folderLink ? "tour2" : "tour2/demo.dmx"));
        const auto opened = keep (tour1), other = keep (tour2);

        ASSERT_TRUE (x.pressKeys (window, "ctrl+s"));
        const auto notice = waitForWindowTitled ("TavloDMX");
        ASSERT_NE (0u, notice) << "no notice of the refused save\n" << console->getLog();
        EXPECT_TRUE (untouched (opened));
        EXPECT_TRUE (untouched (other)) << "the show opened from tour1 was written over tour2's";
        ASSERT_TRUE (answer (notice, "Return"));

        ASSERT_NO_FATAL_FAILURE (stop());
        EXPECT_TRUE (console->getLog().contains ("TavloDMX: The changes of \"" + name.getFullPathName() + "\" (the file \""
                                                 + tour1.getFullPathName() + "\") were kept in the auto-saved copy"))
            << console->getLog();
        EXPECT_TRUE (untouched (opened));
        EXPECT_TRUE (untouched (other));
    }
}

// A stop request after the folder link was pointed elsewhere: the copy belongs to the file opened. Opening it
// by its real path offers the copy, and so does opening it through the link pointed back; the other show,
// reached through the link as it leads now, is not offered it.
TEST_F (BoundShowFile, AStopRequestAfterALinkWasPointedElsewhereKeepsTheCopyOfTheFileOpened)
{
    const auto tour1 = demoIn ("tour1", true);
    const auto tour2 = demoIn ("tour2", false);
    const auto link = home.getChildFile ("current");
    ASSERT_TRUE (pointLink (link, "tour1"));
    const auto name = link.getChildFile ("demo.dmx");

    const auto window = start (name);
    ASSERT_NE (0u, window) << console->getLog();
    ASSERT_NO_FATAL_FAILURE (goAndBlackOut (window));
    ASSERT_TRUE (pointLink (link, "tour2"));
    const auto other = keep (tour2);
    ASSERT_NO_FATAL_FAILURE (stop());
    const auto copies = backupFolder().findChildFiles (juce::File::findFiles, false, "*.dmx");
    ASSERT_EQ (1, copies.size()) << console->getLog();
    EXPECT_TRUE (console->getLog().contains ("(the file \"" + tour1.getFullPathName() + "\") were kept in the auto-saved copy \""
                                             + copies[0].getFullPathName() + "\"; it is offered when the show is next opened."))
        << console->getLog();

    expectTheCopyOffered (tour1);

    const auto first = start (name);
    ASSERT_NE (0u, first) << console->getLog();
    EXPECT_EQ (juce::String ("demo - TavloDMX"), x.getTitle (first)) << "tour2's show was offered tour1's copy";
    ASSERT_NO_FATAL_FAILURE (stop());
    EXPECT_TRUE (untouched (other));

    ASSERT_TRUE (pointLink (link, "tour1"));
    expectTheCopyOffered (name);
    ASSERT_EQ (1, backupFolder().getNumberOfChildFiles (juce::File::findFiles, "*.dmx"));
}
