#include "CAutoSavedCopies.h"
#include "CConfirmation.h"
#include "CEngine.h"
#include "CMainComponent.h"
#include "CNotice.h"
#include "CCopyNameLock.h"
#include "CProjectFile.h"
#include "CProjectSaver.h"
#include "CReplacedFile.h"
#include "CSaveQuestion.h"
#include "CSettings.h"
#include "DemoShow.h"
#include "MainComponentRig.h"
#include "SlowCopyNameLocks.h"
#include "StalledSaves.h"
#include "TestDeadline.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

namespace
{
const juce::String showID ("1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e");

// An entry of the backup folder: a copy with its head (the show's id and the file it was made for), written
// some minutes after the file opened (before it when negative), or something that is no copy of ours.
struct Entry
{
    enum Kind { copy, linkToACopy, fifo, folder };
    const char* name;
    // Beneath the test's shows folder; null when the copy does not say; "=..." as written, not beneath.
    const char* madeFor = nullptr;
    int minutes = 0;
    Kind kind = copy;
    juce::String id = showID;
    const char* version = "197382";
};

// What is in the backup folder: each name with its kind and, for a regular file, its text and time.
std::map<juce::String, juce::String> describeFolder (const juce::File& folder)
{
    std::map<juce::String, juce::String> found;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
    {
        const auto file = entry.getFile();
        struct stat status;
        ::lstat (file.getFullPathName().toRawUTF8(), &status);
        juce::String what;
        if (S_ISLNK (status.st_mode))
            what = "link to " + file.getLinkedTarget().getFullPathName();
        else if (S_ISFIFO (status.st_mode))
            what = "FIFO";
        else if (S_ISDIR (status.st_mode))
            what = "folder";
        else
            what = juce::String (file.getLastModificationTime().toMilliseconds()) + " " + file.loadFileAsString();
        found[file.getFileName()] = what;
    }
    return found;
}

class AutoSavedCopies : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = TestHelpers::makeTemporaryFolder ("auto-saved-copies");
        ASSERT_TRUE (folder.isDirectory());
    }
    void TearDown() override { folder.deleteRecursively(); }

    // The shows beside the backup folder: the file opened, written a day ago, and other files that are there;
    // "gone/" is a folder whose shows have gone, "stick/" a disk that is not mounted.
    void makeShows (const juce::File& root)
    {
        shows = root.getChildFile ("shows");
        opened = shows.getChildFile ("open").getChildFile ("show.dmx");
        for (const auto& file : { opened, shows.getChildFile ("here").getChildFile ("show.dmx") })
        {
            ASSERT_TRUE (file.create().wasOk());
            ASSERT_TRUE (file.replaceWithText ("{\"cookie\":\"tavlodmx\"}"));
        }
        ASSERT_TRUE (shows.getChildFile ("gone").createDirectory());
        opensAt = juce::Time::getCurrentTime() - juce::RelativeTime::days (1);
        ASSERT_TRUE (opened.setLastModificationTime (opensAt));
        backup = root.getChildFile ("backup");
        ASSERT_TRUE (backup.createDirectory());
        ownCopy = backup.getChildFile ("own.dmx");
    }

    void write (const Entry& entry, const juce::File& root)
    {
        const auto file = backup.getChildFile (entry.name);
        if (entry.kind == Entry::fifo)
        {
            ASSERT_EQ (0, ::mkfifo (file.getFullPathName().toRawUTF8(), 0600));
            return;
        }
        if (entry.kind == Entry::folder)
        {
            ASSERT_TRUE (file.createDirectory());
            return;
        }
        juce::String head = "{\"cookie\":\"tavlodmx\",\"version\":" + juce::String (entry.version);
        if (entry.madeFor != nullptr)
        {
            const juce::String madeFor (entry.madeFor);
            const auto path = madeFor.startsWith ("=") ? madeFor.substring (1) : shows.getChildFile (madeFor).getFullPathName();
            head << ",\"" << CAutoSavedCopies::madeForKey << "\":" << juce::JSON::toString (path);
        }
        head << ",\"projectUniqueID\":" << juce::JSON::toString (entry.id) << ",\"projectName\":\"" << entry.name << "\"}";
        // A link leads to a copy outside the backup folder.
        const auto text = entry.kind == Entry::linkToACopy ? root.getChildFile ("elsewhere").getChildFile (entry.name) : file;
        ASSERT_TRUE (text.create().wasOk());
        ASSERT_TRUE (text.replaceWithText (head));
        ASSERT_TRUE (text.setLastModificationTime (opensAt + juce::RelativeTime::minutes (entry.minutes)));
        if (entry.kind == Entry::linkToACopy)
        {
            ASSERT_TRUE (text.createSymbolicLink (file, true));
        }
    }

    juce::File folder, shows, opened, backup, ownCopy;
    juce::Time opensAt;
};

// Which copy an open offers, on real files: the file's own copy when it is newer than the file, else the copy
// of a moved show (same id, made for a file that is not there, newer than the file), the one made for a file
// of the same name first, then the newest. Looking changes nothing.
TEST_F (AutoSavedCopies, AnOpenOffersOnlyANewerCopyOfThisFileOrOfItsShowMovedAndChangesNothingElse)
{
    struct Case
    {
        const char* what;
        std::vector<Entry> entries;
        const char* offered;        // the entry offered, or null
        const char* madeFor;        // for a moved show's copy, the file it was made for beneath the shows folder
    };
    const Case cases[] = {
        { "no copies", {}, nullptr, nullptr },
        { "own copy newer", { { "own.dmx", "open/show.dmx", 5 } }, "own.dmx", nullptr },
        { "own copy older", { { "own.dmx", "open/show.dmx", -5 } }, nullptr, nullptr },
        { "own copy as old as the file", { { "own.dmx", "open/show.dmx", 0 } }, nullptr, nullptr },
        { "own copy newer, a moved show's copy newer still: one question, the own copy",
          { { "own.dmx", "open/show.dmx", 5 }, { "m.dmx", "gone/show.dmx", 10 } }, "own.dmx", nullptr },
        { "a moved show's copy, newer", { { "m.dmx", "gone/show.dmx", 5 } }, "m.dmx", "gone/show.dmx" },
        { "a moved show's copy, older than the file (moved by cp -r)", { { "m.dmx", "gone/show.dmx", -5 } }, nullptr, nullptr },
        { "a moved show's copy, as old as the file", { { "m.dmx", "gone/show.dmx", 0 } }, nullptr, nullptr },
        { "own copy older, a moved show's copy newer",
          { { "own.dmx", "open/show.dmx", -5 }, { "m.dmx", "gone/show.dmx", 5 } }, "m.dmx", "gone/show.dmx" },
        { "made for a disk not mounted: offered, never taken", { { "m.dmx", "stick/show.dmx", 5 } }, "m.dmx", "stick/show.dmx" },
        { "made for a file that is there", { { "c.dmx", "here/show.dmx", 5 } }, nullptr, nullptr },
        { "made for the file opened, not its own copy", { { "c.dmx", "open/show.dmx", 5 } }, nullptr, nullptr },
        { "made for a folder that is there", { { "c.dmx", "gone", 5 } }, nullptr, nullptr },
        { "says no file", { { "c.dmx", nullptr, 5 } }, nullptr, nullptr },
        { "made for a relative path", { { "c.dmx", "=show.dmx", 5 } }, nullptr, nullptr },
        { "made for an empty path", { { "c.dmx", "=", 5 } }, nullptr, nullptr },
        { "another show", { { "c.dmx", "gone/show.dmx", 5, Entry::copy, "2f2f2f2f2f2f2f2f2f2f2f2f2f2f2f2f" } }, nullptr, nullptr },
        { "an id that differs in case", { { "c.dmx", "gone/show.dmx", 5, Entry::copy, showID.toUpperCase() } }, nullptr, nullptr },
        { "a newer version's copy", { { "c.dmx", "gone/show.dmx", 5, Entry::copy, showID, "999999999" } }, nullptr, nullptr },
        { "the same file name before the newest",
          { { "a.dmx", "gone/other.dmx", 20 }, { "b.dmx", "gone/x/show.dmx", 5 }, { "c.dmx", "stick/show-copy.dmx", 30 } },
          "b.dmx", "gone/x/show.dmx" },
        { "the newest when no name is the same",
          { { "a.dmx", "gone/a.dmx", 5 }, { "b.dmx", "gone/b.dmx", 15 }, { "c.dmx", "gone/c.dmx", 10 } }, "b.dmx", "gone/b.dmx" },
        { "the newest of those with the same name",
          { { "a.dmx", "gone/show.dmx", 5 }, { "b.dmx", "stick/show.dmx", 15 }, { "c.dmx", "gone/x/show.dmx", 10 },
            { "d.dmx", "gone/other.dmx", 50 } },
          "b.dmx", "stick/show.dmx" },
        { "a link to a moved show's copy", { { "l.dmx", "gone/show.dmx", 5, Entry::linkToACopy } }, nullptr, nullptr },
        { "a numbered copy of this file, newer", { { "own-2.dmx", "open/show.dmx", 5 } }, "own-2.dmx", nullptr },
        { "a numbered copy of this file, older", { { "own-2.dmx", "open/show.dmx", -5 } }, nullptr, nullptr },
        { "the newest of the own and the numbered copies",
          { { "own.dmx", "open/show.dmx", 5 }, { "own-2.dmx", "open/show.dmx", 15 }, { "own-7.dmx", "open/show.dmx", 10 } },
          "own-2.dmx", nullptr },
        { "the own copy when it is the newest",
          { { "own.dmx", "open/show.dmx", 15 }, { "own-2.dmx", "open/show.dmx", 5 } }, "own.dmx", nullptr },
        { "names like numbered ones that are not",
          { { "own-1.dmx", "open/show.dmx", 5 }, { "own-02.dmx", "open/show.dmx", 5 }, { "own-100.dmx", "open/show.dmx", 5 },
            { "other-2.dmx", "open/show.dmx", 5 } },
          nullptr, nullptr },
        { "a FIFO", { { "f.dmx", nullptr, 0, Entry::fifo } }, nullptr, nullptr },
        { "a folder", { { "d.dmx", nullptr, 0, Entry::folder } }, nullptr, nullptr },
        { "beside a link, a FIFO and a folder",
          { { "l.dmx", "gone/show.dmx", 50, Entry::linkToACopy }, { "f.dmx", nullptr, 0, Entry::fifo },
            { "d.dmx", nullptr, 0, Entry::folder }, { "m.dmx", "gone/show.dmx", 5 } },
          "m.dmx", "gone/show.dmx" },
    };
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto root = folder.getChildFile (juce::String (++n));
        ASSERT_NO_FATAL_FAILURE (makeShows (root));
        for (const auto& entry : c.entries)
            ASSERT_NO_FATAL_FAILURE (write (entry, root));
        const auto before = describeFolder (backup);

        const auto offer = CAutoSavedCopies::find (opened, showID, ownCopy);
        EXPECT_EQ (c.offered != nullptr ? backup.getChildFile (c.offered) : juce::File(), offer.copy);
        EXPECT_EQ (c.madeFor != nullptr ? shows.getChildFile (c.madeFor) : juce::File(), offer.madeFor);
        EXPECT_EQ (before, describeFolder (backup));
    }
}

// No copy is offered for a show without its file, nor for a file opened from the backup folder itself.
TEST_F (AutoSavedCopies, NothingIsOfferedForAFileThatIsNotThereOrIsItsOwnCopy)
{
    ASSERT_NO_FATAL_FAILURE (makeShows (folder));
    ASSERT_NO_FATAL_FAILURE (write ({ "own.dmx", "open/show.dmx", 5 }, folder));
    ASSERT_NO_FATAL_FAILURE (write ({ "m.dmx", "gone/show.dmx", 10 }, folder));
    const auto before = describeFolder (backup);

    EXPECT_FALSE (CAutoSavedCopies::find (shows.getChildFile ("gone").getChildFile ("show.dmx"), showID, ownCopy).isOffered());
    EXPECT_FALSE (CAutoSavedCopies::find (juce::File(), showID, ownCopy).isOffered());
    EXPECT_FALSE (CAutoSavedCopies::find (ownCopy, showID, ownCopy).isOffered());
    // Opened from the backup folder, a moved show's copy is not offered itself.
    const auto movedCopy = backup.getChildFile ("m.dmx");
    EXPECT_FALSE (CAutoSavedCopies::find (movedCopy, showID, backup.getChildFile ("other.dmx")).isOffered());
    EXPECT_EQ (before, describeFolder (backup));
}

// A file and its copy written within one second: the copy written after the file is newer and offered, one
// written before it is not, as the file system's own times say (to the nanosecond, not the whole second).
TEST_F (AutoSavedCopies, ACopyWrittenInTheSameSecondAsTheFileIsOfferedOnlyWhenWrittenAfterIt)
{
    // Times as nanoseconds past the whole second the file opened was written in.
    auto setWrittenAt = [this] (const juce::File& file, long nanoseconds)
    {
        const timespec times[2] = { { (time_t) (opensAt.toMilliseconds() / 1000), nanoseconds },
                                    { (time_t) (opensAt.toMilliseconds() / 1000), nanoseconds } };
        return ::utimensat (AT_FDCWD, file.getFullPathName().toRawUTF8(), times, 0) == 0;
    };
    struct Case
    {
        const char* what;
        Entry entry;
        long fileAt, copyAt;
        bool offered;
    };
    const Case cases[] = {
        { "own copy after the file", { "own.dmx", "open/show.dmx" }, 200000000, 700000000, true },
        { "own copy before the file", { "own.dmx", "open/show.dmx" }, 700000000, 200000000, false },
        { "a moved show's copy after the file", { "m.dmx", "gone/show.dmx" }, 200000000, 200000001, true },
        { "a moved show's copy before the file", { "m.dmx", "gone/show.dmx" }, 700000000, 699999999, false },
    };
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto root = folder.getChildFile (juce::String (++n));
        ASSERT_NO_FATAL_FAILURE (makeShows (root));
        ASSERT_NO_FATAL_FAILURE (write (c.entry, root));
        const auto copy = backup.getChildFile (c.entry.name);
        ASSERT_TRUE (setWrittenAt (opened, c.fileAt));
        ASSERT_TRUE (setWrittenAt (copy, c.copyAt));
        EXPECT_EQ (c.offered ? copy : juce::File(), CAutoSavedCopies::find (opened, showID, ownCopy).copy);
    }
}

// A copy written after the file that holds nothing the file does not (the save of the show landed before the
// copy was written) is not offered, and stays where it is: its text is the file's, or the file's with the line
// that names the file it was made for, which the console writes into every copy. Anything more, or a line
// that is not that one, is offered as before.
TEST_F (AutoSavedCopies, ACopyThatHoldsNothingBeyondItsFileIsNotOfferedAndStays)
{
    const juce::String fileText = "{\n  \"cookie\": \"tavlodmx\",\n  \"version\": 197382,\n  \"projectUniqueID\": \"" + showID
                                  + "\",\n  \"speed\": 60\n}";
    auto withLine = [] (const juce::String& line, const juce::String& text)
    {
        return text.replaceFirstOccurrenceOf ("\"version\": 197382,\n", "\"version\": 197382,\n" + line);
    };
    struct Case
    {
        const char* what;
        std::function<juce::String (const juce::File& opened)> copyText;
        bool offered;
    };
    const auto madeForLine = [] (const juce::File& opened)
    {
        return "  \"" + juce::String (CAutoSavedCopies::madeForKey) + "\": " + juce::JSON::toString (opened.getFullPathName()) + ",\n";
    };
    const Case cases[] = {
        { "the file's text", [&] (const juce::File&) { return fileText; }, false },
        { "the file's text and the line naming the file", [&] (const juce::File& o) { return withLine (madeForLine (o), fileText); }, false },
        { "that line and another value", [&] (const juce::File& o) { return withLine (madeForLine (o), fileText.replace ("60", "61")); }, true },
        { "one byte more", [&] (const juce::File&) { return fileText + " "; }, true },
        { "one byte less", [&] (const juce::File&) { return fileText.dropLastCharacters (1); }, true },
        { "the line twice", [&] (const juce::File& o) { return withLine (madeForLine (o) + madeForLine (o), fileText); }, true },
        { "the line indented as inside an object", [&] (const juce::File& o) { return withLine ("  " + madeForLine (o), fileText); }, true },
        { "another member's line", [&] (const juce::File&) { return withLine ("  \"master\": 1,\n", fileText); }, true },
        { "empty", [&] (const juce::File&) { return juce::String(); }, true },
    };
    int n = 0;
    for (const bool nonAsciiPath : { false, true })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.what) + (nonAsciiPath ? ", a folder name of several bytes a letter" : ""));
            const auto root = folder.getChildFile (juce::String (++n) + (nonAsciiPath ? juce::CharPointer_UTF8 ("-b\xc3\xbchne") : ""));
            ASSERT_NO_FATAL_FAILURE (makeShows (root));
            ASSERT_TRUE (opened.replaceWithText (fileText));
            ASSERT_TRUE (opened.setLastModificationTime (opensAt));
            ASSERT_TRUE (ownCopy.replaceWithText (c.copyText (opened)));
            ASSERT_TRUE (ownCopy.setLastModificationTime (opensAt + juce::RelativeTime::minutes (5)));
            const auto before = describeFolder (backup);

            EXPECT_EQ (c.offered ? ownCopy : juce::File(), CAutoSavedCopies::find (opened, showID, ownCopy).copy);
            EXPECT_EQ (before, describeFolder (backup));
        }

    // The own copy holds nothing more; a copy another console kept under a numbered name holds more: that one.
    ASSERT_NO_FATAL_FAILURE (makeShows (folder.getChildFile ("numbered")));
    ASSERT_TRUE (opened.replaceWithText (fileText));
    ASSERT_TRUE (opened.setLastModificationTime (opensAt));
    ASSERT_TRUE (ownCopy.replaceWithText (withLine (madeForLine (opened), fileText)));
    ASSERT_TRUE (ownCopy.setLastModificationTime (opensAt + juce::RelativeTime::minutes (10)));
    const auto numbered = CCopyNameLock::numbered (ownCopy, 2);
    ASSERT_TRUE (numbered.replaceWithText (fileText.replace ("60", "62")));
    ASSERT_TRUE (numbered.setLastModificationTime (opensAt + juce::RelativeTime::minutes (5)));
    EXPECT_EQ (numbered, CAutoSavedCopies::find (opened, showID, ownCopy).copy);
}
} // namespace

namespace
{
// The console's answers to an offer, on a main component: a show's file and, beside it, a file of the same show
// (same id) on a stick that is not plugged in now; the crash copies they left.
class AutoSavedCopyAnswers : public MainComponentRig
{
protected:
    void SetUp() override
    {
        MainComponentRig::SetUp();
        folder = TestHelpers::makeTemporaryFolder ("auto-saved-copy-answers");
        show = writeShow (folder.getChildFile ("home").getChildFile ("show.dmx"));
        onStick = writeShow (folder.getChildFile ("stick").getChildFile ("show.dmx"));
        CConfirmation::setHandler ([this] (const juce::String& title, const juce::String&)
        {
            offers.add (title);
            return whileOffered ? whileOffered() : offerAnswer;
        });
        CSaveQuestion::setHandler ([this] { return saveAnswer; });
    }

    void TearDown() override
    {
        MainComponentRig::TearDown();
        for (const auto& copy : CSettings::getInstance()->getBackupFolder().findChildFiles (juce::File::findFiles, false, "*.dmx"))
            copy.deleteFile();
        folder.deleteRecursively();
    }

    // A copy of the demo show; the show and the one on the stick share their id. With an empty id, the file holds
    // none: the show and the one on the stick are then the same bytes.
    static juce::File writeShow (const juce::File& file, const juce::String& id = "6e6e6e6e6e6e6e6e6e6e6e6e6e6e6e6e")
    {
        EXPECT_TRUE (file.getParentDirectory().createDirectory());
        auto project = DemoShow::parse();
        if (id.isEmpty())
            project.getDynamicObject()->removeProperty ("projectUniqueID");
        else
            project.getDynamicObject()->setProperty ("projectUniqueID", id);
        EXPECT_TRUE (file.replaceWithText (juce::JSON::toString (project)));
        EXPECT_TRUE (file.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (1)));
        return file;
    }

    // The file opened, changed to the speed given and left by a stop request: the changes are only in the
    // copy returned.
    juce::File leaveChangesInCopy (const juce::File& file, float speed)
    {
        offerAnswer = false;
        open (file);
        CEngine::getInstance()->setSpeed (speed, false, nullptr);
        CEngine::getInstance()->setChanged (true);
        EXPECT_EQ (CSessionEnd::Kept::keptInCopy, main->getSessionEnd().keepAtStopRequest().outcome);
        const auto copy = main->getAutoSaveFile();
        main = nullptr;
        return copy;
    }

    static int speedIn (const juce::File& file) { return (int) juce::JSON::parse (file.loadFileAsString())["speed"]; }

    juce::File folder, show, onStick;
    juce::StringArray offers;
    bool offerAnswer = false;
    std::function<bool()> whileOffered;
    CSaveQuestion::Answer saveAnswer = CSaveQuestion::no;
};
} // namespace

// Yes loads the offered copy into the show, which is then changed; No loads nothing. Neither moves, removes or
// writes a copy: a moved show's copy stays the other file's, whatever this file is answered (Exit > No, a
// save), and this file's own copy goes only by No to its save question. A copy that cannot be loaded leaves
// the show as it was, unchanged. The auto-save timer, armed from the show before, falls due while the copy is
// offered: the timer counts from the open, and what falls due under the question waits for it. The same holds
// for a show whose file holds no id, moved or not.
TEST_F (AutoSavedCopyAnswers, AnOfferLoadsOrLeavesTheCopyAndNeverMovesIt)
{
    enum Copy { own, moved, cut };
    enum After { exitNo, save, nothing };
    struct Case
    {
        const char* what;
        Copy copy;
        bool yes;
        After after;
        bool timerDue;
        bool fileHoldsID = true;
    };
    const Case cases[] = {
        { "the file's own copy, Yes, Exit > No", own, true, exitNo, false },
        { "the file's own copy, No, Exit", own, false, exitNo, false },
        { "the file's own copy, Yes, the auto-save due under the question", own, true, nothing, true },
        { "the file's own copy, No, the auto-save due under the question", own, false, nothing, true },
        { "a moved show's copy, Yes, Exit > No", moved, true, exitNo, false },
        { "a moved show's copy, Yes, Save", moved, true, save, false },
        { "a moved show's copy, No, Exit", moved, false, exitNo, false },
        { "a moved show's copy, Yes, the auto-save due under the question", moved, true, nothing, true },
        { "a copy cut short, Yes", cut, true, nothing, false },
        { "a file without an id: its own copy, Yes, Exit > No", own, true, exitNo, false, false },
        { "a file without an id: its own copy, No, Exit", own, false, exitNo, false, false },
        { "a file without an id: its own copy, Yes, the auto-save due under the question", own, true, nothing, true, false },
        { "a moved show without an id: its copy, Yes, Exit > No", moved, true, exitNo, false, false },
        { "a moved show without an id: its copy, Yes, Save", moved, true, save, false, false },
        { "a moved show without an id: its copy, No, Exit", moved, false, exitNo, false, false },
    };
    const auto unplugged = folder.getChildFile ("stick-unplugged");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        offers.clear();
        notices.clear();
        whileOffered = nullptr;
        writeShow (show, c.fileHoldsID ? "6e6e6e6e6e6e6e6e6e6e6e6e6e6e6e6e" : "");
        writeShow (onStick, c.fileHoldsID ? "6e6e6e6e6e6e6e6e6e6e6e6e6e6e6e6e" : "");
        const auto offered = leaveChangesInCopy (c.copy == moved ? onStick : show, 181.0f);
        if (c.copy == moved)
        {
            ASSERT_TRUE (onStick.getParentDirectory().moveFileTo (unplugged));
        }
        if (c.copy == cut)
        {
            ASSERT_TRUE (offered.replaceWithText (offered.loadFileAsString().dropLastCharacters (100)));
        }
        const auto offeredText = offered.loadFileAsString();
        const auto showText = show.loadFileAsString();
        ASSERT_TRUE (show.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (1)));

        // The console runs on another show whose auto-save falls due in a moment.
        open (writeShow (folder.getChildFile ("before.dmx"), "7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f"));
        if (c.timerDue)
            main->makeAutoSaveDueIn (1);
        offerAnswer = c.yes;
        if (c.timerDue)
        {
            whileOffered = [&]
            {
                EXPECT_EQ (CMainComponent::autoSaveIntervalMs, main->getAutoSaveTimerInterval())
                    << "the auto-save timer still counts from the show before";
                main->makeAutoSaveDueIn (1);
                EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([this]
                             { return main->getAutoSaveTimerInterval() == CMainComponent::autoSaveIntervalMs; }));
                main->waitForSaves();
                EXPECT_EQ (offeredText, offered.loadFileAsString()) << "the offered copy was written under its question";
                return c.yes;
            };
        }
        main->openProjectFile (show);
        TestHelpers::deliverPendingMessages();
        main->waitForSaves();
        TestHelpers::deliverPendingMessages();

        auto* engine = CEngine::getInstance();
        EXPECT_EQ (juce::StringArray ({ "Auto Saved Project Found" }), offers);
        EXPECT_EQ (show, main->getProjectFile());
        const bool loaded = c.yes && c.copy != cut;
        EXPECT_EQ (loaded ? 181 : 60, (int) engine->getSpeed());
        EXPECT_EQ (loaded, engine->isChanged());
        EXPECT_EQ (c.copy == cut ? 1 : 0, notices.size()) << notices.joinIntoString ("\n");
        if (c.copy == cut && ! notices.isEmpty())
        {
            EXPECT_TRUE (notices[0].startsWith ("Unable to load this project.")) << notices[0];
        }
        // Every copy as it was, this file's own included, unless the auto-save wrote the show loaded into it.
        const auto ownCopy = main->getAutoSaveFile();
        if (c.copy != own || ! (c.timerDue && loaded))
        {
            EXPECT_EQ (offeredText, offered.loadFileAsString());
        }
        if (c.copy != cut)
        {
            EXPECT_EQ (181, speedIn (offered));
        }
        if (c.copy == moved)
        {
            EXPECT_EQ (c.timerDue && loaded, ownCopy.existsAsFile());
        }

        if (c.after == exitNo)
        {
            EXPECT_TRUE (main->askToSave());
            EXPECT_EQ (c.copy != own || ! loaded, offered.existsAsFile()) << "a copy went by this file's No";
            if (c.copy == moved)
            {
                EXPECT_EQ (offeredText, offered.loadFileAsString()) << "the other file's copy was changed";
            }
        }
        if (c.after == save)
        {
            main->saveProjectFile (false, {});
            main->waitForSaves();
            EXPECT_EQ (181, speedIn (show));
            EXPECT_EQ (offeredText, offered.loadFileAsString()) << "the other file's copy went with this file's save";
            offers.clear();
            open (show);
            EXPECT_TRUE (offers.isEmpty()) << "the saved file is offered a copy older than itself";
        }
        main = nullptr;

        // The stick is back: its own file is offered its copy as long as it is there.
        if (c.copy == moved)
        {
            ASSERT_TRUE (unplugged.moveFileTo (onStick.getParentDirectory()));
            offers.clear();
            offerAnswer = false;
            whileOffered = nullptr;
            open (onStick);
            EXPECT_EQ (juce::StringArray ({ "Auto Saved Project Found" }), offers) << "the stick's file lost its copy";
            main = nullptr;
        }
        for (const auto& copy : CSettings::getInstance()->getBackupFolder().findChildFiles (juce::File::findFiles, false, "*.dmx"))
            copy.deleteFile();
        ASSERT_TRUE (show.replaceWithText (showText));
    }
}

// Another console with the same show open holds copy names; this console writes its copy only under a name it
// holds itself at the moment of writing, whichever road writes it (the auto-save, a stop request, the display
// gone), says that name, and says at the open that its copies are kept apart.
TEST_F (AutoSavedCopyAnswers, ACopyIsWrittenOnlyUnderANameThisConsoleHolds)
{
    struct Road
    {
        const char* what;
        std::function<juce::String (CMainComponent&)> write; // what the console said of the copy
    };
    const Road roads[] = {
        { "the auto-save", [] (CMainComponent& m) { m.autoSave(); m.waitForSaves(); return juce::String(); } },
        { "a stop request", [] (CMainComponent& m) { return m.getSessionEnd().keepAtStopRequest().report; } },
        { "the display gone", [] (CMainComponent& m) { return m.getSessionEnd().keepWithoutWindow (TestDeadline::hangMs).report; } },
    };
    const auto own = CProjectFile::getAutoSaveFile ("6e6e6e6e6e6e6e6e6e6e6e6e6e6e6e6e", show);
    ASSERT_TRUE (own.getParentDirectory().createDirectory());
    for (int heldElsewhere = 0; heldElsewhere <= 2; ++heldElsewhere)
        for (const auto& road : roads)
        {
            SCOPED_TRACE (juce::String (road.what) + ", names held by another console: " + juce::String (heldElsewhere));
            // Taken once the console before has let go (its reservation may still be ending).
            std::vector<std::unique_ptr<CCopyNameLock>> otherConsole;
            for (int number = 1; number <= heldElsewhere; ++number)
            {
                otherConsole.push_back (std::make_unique<CCopyNameLock>());
                ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&]
                             { return otherConsole.back()->take (CCopyNameLock::numbered (own, number)) == CCopyNameLock::Taken::held; }));
            }
            const auto expected = CCopyNameLock::numbered (own, heldElsewhere + 1);
            // Each write of a copy: its name, and whether a console other than the test's held it then.
            auto written = std::make_shared<std::vector<std::pair<juce::File, bool>>>();
            struct WriterInFront
            {
                ~WriterInFront() { CProjectSaver::setWriter ({}); }
            } writerInFront;
            CProjectSaver::setWriter ([written, own] (const juce::File& target, const CJSONSnapshot& snapshot, CReplacedFile& replaced)
            {
                if (CCopyNameLock::ownNameOf (target) == own)
                    written->push_back ({ target, CCopyNameLock().take (target) == CCopyNameLock::Taken::heldElsewhere });
                return CProjectSaver::writeFile (target, snapshot, replaced);
            });

            notices.clear();
            open (show);
            if (heldElsewhere > 0)
            {
                EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return ! notices.isEmpty(); }));
                EXPECT_EQ (notices, juce::StringArray (CCopyNameLock::describeKeptApart (expected)));
            }
            CEngine::getInstance()->setSpeed (191.0f, false, nullptr);
            CEngine::getInstance()->setChanged (true);
            const auto said = road.write (*main);

            ASSERT_EQ (written->size(), 1u);
            EXPECT_EQ (written->front().first, expected);
            EXPECT_TRUE (written->front().second) << "written under a name this console did not hold";
            EXPECT_EQ (191, speedIn (expected));
            if (said.isNotEmpty())
            {
                EXPECT_TRUE (said.contains ("\"" + expected.getFullPathName() + "\"")) << said;
            }
            for (int number = 1; number <= heldElsewhere; ++number)
                EXPECT_FALSE (CCopyNameLock::numbered (own, number).existsAsFile()) << "another console's copy was written";
            close();
            EXPECT_TRUE (notices.size() == (heldElsewhere > 0 ? 1 : 0)) << notices.joinIntoString ("\n");
            expected.deleteFile();
        }
}

// The backup disk answers slowly when the console opens the show that another console has open: whatever writes
// the copy (the auto-save, a stop request) waits for its name, and writes it under the numbered name it then
// holds, never under the other console's name in the meantime.
TEST_F (AutoSavedCopyAnswers, OnASlowBackupDiskACopyWaitsForItsNameAndIsWrittenOnlyUnderIt)
{
    struct Road
    {
        const char* what;
        // Writes the copy while the lock file is held back, and lets the disk answer on the way; what the
        // console said of the copy.
        std::function<juce::String (CMainComponent&, SlowCopyNameLocks&)> write;
    };
    const Road roads[] = {
        { "the auto-save", [] (CMainComponent& m, SlowCopyNameLocks& slow)
          {
              m.autoSave();
              slow.release();
              m.waitForSaves();
              return juce::String();
          } },
        { "a stop request", [] (CMainComponent& m, SlowCopyNameLocks& slow)
          {
              SaveWaitAnswers waits;
              waits.whileShown = [&slow] { slow.release(); };
              const auto said = m.getSessionEnd().keepAtStopRequest().report;
              slow.release();
              return said;
          } },
    };
    const auto own = CProjectFile::getAutoSaveFile ("6e6e6e6e6e6e6e6e6e6e6e6e6e6e6e6e", show);
    const auto numbered = CCopyNameLock::numbered (own, 2);
    ASSERT_TRUE (own.getParentDirectory().createDirectory());
    for (const auto& road : roads)
    {
        SCOPED_TRACE (road.what);
        // Taken once the console before has let go (its reservation may still be ending).
        CCopyNameLock otherConsole;
        ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return otherConsole.take (own) == CCopyNameLock::Taken::held; }));
        auto written = std::make_shared<juce::StringArray>();
        struct WriterInFront
        {
            ~WriterInFront() { CProjectSaver::setWriter ({}); }
        } writerInFront;
        CProjectSaver::setWriter ([written] (const juce::File& target, const CJSONSnapshot& snapshot, CReplacedFile& replaced)
        {
            written->add (target.getFullPathName());
            return CProjectSaver::writeFile (target, snapshot, replaced);
        });

        notices.clear();
        juce::String said;
        {
            SlowCopyNameLocks slow;
            open (show);
            ASSERT_TRUE (slow.waitUntilHeld());
            CEngine::getInstance()->setSpeed (192.0f, false, nullptr);
            CEngine::getInstance()->setChanged (true);
            said = road.write (*main, slow);
        }

        EXPECT_EQ (*written, juce::StringArray (numbered.getFullPathName()));
        EXPECT_FALSE (own.existsAsFile()) << "the copy was written under the other console's name";
        EXPECT_EQ (192, speedIn (numbered));
        if (said.isNotEmpty())
        {
            EXPECT_TRUE (said.contains ("\"" + numbered.getFullPathName() + "\"")) << said;
        }
        EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return ! notices.isEmpty(); }));
        EXPECT_EQ (notices, juce::StringArray (CCopyNameLock::describeKeptApart (numbered)));
        close();
        numbered.deleteFile();
        own.deleteFile();
    }
}
