// A show stays bound to the file the operator opened or chose. Every road by which a show's file is named (the
// command line, the last project, a hand-over, the Open dialog, Save of a new show or of a show whose file has
// gone, both exports; the dialogs completed and cancelled) times the shapes of name that matter on it (links
// pointed elsewhere after the open, the file replaced by another program, names with blanks, control
// characters and quotes, names and paths near the system's limits). For every row: a save of the show writes
// the file bound (the name still leads to it) or is refused with the reason; the files that a wrong reading
// of the name would reach are left alone (bytes and inode); a stop request's copy is offered by the next open
// of that file. The dialogs are answered through the chooser's seam, and also as on a desktop with zenity or
// kdialog, where JUCE's own chooser runs the tool and reads the name it prints.
#include "CAutoSavedCopies.h"
#include "CCommandTable.h"
#include "CCommandLinePath.h"
#include "CConfirmation.h"
#include "CEngine.h"
#include "CNotice.h"
#include "CProjectFile.h"
#include "CProjectFileChooser.h"
#include "CSaveQuestion.h"
#include "CSettings.h"
#include "CUTF8.h"
#include "DesktopFileDialogs.h"
#include "MainComponentRig.h"
#include "ScopedWorkingFolder.h"
#include "StalledSaves.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Which file a name leads to, following links as the system does; none when it leads nowhere.
struct FileID
{
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;

    bool operator== (const FileID& other) const
    {
        return exists == other.exists && device == other.device && inode == other.inode;
    }
};

void PrintTo (const FileID& id, std::ostream* os)
{
    if (id.exists)
        *os << "device " << id.device << ", inode " << id.inode;
    else
        *os << "no file";
}

FileID idOf (const juce::File& file)
{
    struct stat status;
    if (::stat (file.getFullPathName().toRawUTF8(), &status) != 0)
        return {};
    return { true, status.st_dev, status.st_ino };
}

// The process's working folder, as the system has it (its name may not be text).
FileID workingFolderID()
{
    struct stat status;
    if (::stat (".", &status) != 0)
        return {};
    return { true, status.st_dev, status.st_ino };
}

// The names in a folder, as bytes: JUCE's listing leaves out names that are not text.
std::vector<std::string> namesIn (const juce::File& folder)
{
    std::vector<std::string> names;
    if (auto* dir = ::opendir (folder.getFullPathName().toRawUTF8()))
    {
        while (auto* entry = ::readdir (dir))
            if (std::strcmp (entry->d_name, ".") != 0 && std::strcmp (entry->d_name, "..") != 0)
                names.emplace_back (entry->d_name);
        ::closedir (dir);
    }
    std::sort (names.begin(), names.end());
    return names;
}

bool isLink (const juce::File& file)
{
    struct stat status;
    return ::lstat (file.getFullPathName().toRawUTF8(), &status) == 0 && S_ISLNK (status.st_mode);
}

// A file exactly as it stands: its bytes and which file it is.
struct Kept
{
    juce::File file;
    juce::MemoryBlock bytes;
    FileID id;
};

Kept keep (const juce::File& file)
{
    Kept kept { file, {}, idOf (file) };
    file.loadFileAsData (kept.bytes);
    return kept;
}

::testing::AssertionResult untouched (const Kept& kept)
{
    juce::MemoryBlock now;
    kept.file.loadFileAsData (now);
    if (! (idOf (kept.file) == kept.id))
        return ::testing::AssertionFailure() << kept.file.getFullPathName() << " is another file now";
    // Compared by hand: JUCE compares two empty blocks by passing null to memcmp.
    if (now.getSize() != kept.bytes.getSize() || (now.getSize() > 0 && std::memcmp (now.getData(), kept.bytes.getData(), now.getSize()) != 0))
        return ::testing::AssertionFailure() << kept.file.getFullPathName() << " was written";
    return ::testing::AssertionSuccess();
}

// Bytes into a file, in place, as the test's own setup: no temporary of any name beside it.
void writeBytes (const juce::File& file, const juce::String& text)
{
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE (fd, 0) << file.getFullPathName() << ": " << std::strerror (errno);
    const auto length = text.getNumBytesAsUTF8();
    EXPECT_EQ ((ssize_t) length, ::write (fd, text.toRawUTF8(), length));
    ::close (fd);
}

juce::String showText (const juce::String& id, const juce::String& name)
{
    return "{\"cookie\": \"tavlodmx\", \"version\": 197382, \"projectUniqueID\": \"" + id + "\", \"projectName\": \""
           + name + "\", \"master\": 1, \"speed\": 60}";
}

// Another program that saves by rename: a new file under the same name.
void replaceByRename (const juce::File& file, const juce::String& text)
{
    const auto temporary = file.getParentDirectory().getChildFile ("other-program.tmp");
    writeBytes (temporary, text);
    ASSERT_EQ (0, ::rename (temporary.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()));
}

// A symbolic link pointed elsewhere as `ln -sfn` does it: a new link renamed over the old one.
void pointLink (const juce::File& link, const char* target)
{
    const auto fresh = link.getFullPathName() + ".new";
    ASSERT_EQ (0, ::symlink (target, fresh.toRawUTF8()));
    ASSERT_EQ (0, ::rename (fresh.toRawUTF8(), link.getFullPathName().toRawUTF8()));
}

// A file in a folder by its exact name: juce::File::getChildFile takes a name that starts with "~" for one
// in a home folder.
juce::File inFolder (const juce::File& folder, const std::string& name)
{
    return juce::File (folder.getFullPathName() + "/" + juce::String::fromUTF8 (name.data(), (int) name.size()));
}

// Folders below the given one until a file of the given name in the last of them has a full path of exactly
// `length` bytes.
juce::File deepFile (const juce::File& folder, size_t length, const std::string& name)
{
    auto path = folder.getFullPathName().toStdString();
    for (;;)
    {
        // What the folders still have to add, each a "/" and up to 200 bytes of name.
        const auto room = length - path.size() - 1 - name.size();
        if (room == 0)
            break;
        auto size = std::min<size_t> (200, room - 1);
        if (room - 1 - size == 1)
            --size;
        path += "/" + std::string (size, 'd');
        if (::mkdir (path.c_str(), 0755) != 0)
            return {};
    }
    return inFolder (juce::File (juce::String (path)), name);
}

// What a write of the file left beside it: its temporaries start with a dot.
juce::StringArray temporariesBeside (const juce::File& file)
{
    juce::StringArray found;
    for (const auto& entry : juce::RangedDirectoryIterator (file.getParentDirectory(), false, ".*", juce::File::findFiles))
        found.add (entry.getFile().getFileName());
    return found;
}

// What the operator's name leads to when the show is bound, what another program does after that, and the
// files a wrong reading of the name would reach.
struct Layout
{
    juce::File name;        // as the operator gives or chooses it
    juce::File real;        // the file it leads to when the show is bound
    juce::File leadsToNow;  // after the other program: what the name leads to (none: nothing)
    std::function<void (const juce::String& showID)> otherProgram;
    std::function<void()> pointBack;  // the name made to lead to the bound file again
    juce::File link;        // the link on the way, if any
    juce::Array<juce::File> decoys;
};

enum class Expect
{
    written,          // the save writes the bound file
    refused,          // the name leads to another file: refused, naming both
    refusedBySystem,  // the system refuses the write itself (a path at its limit), with its reason
    asksAgain         // the name leads nowhere: the save dialog offers the show's own name again
};

struct Shape
{
    const char* what;
    std::function<Layout (const juce::File& folder, const juce::String& id)> layOut;
    Expect expect = Expect::written;
};

// A show under an odd name, with a decoy at every name that trimming, unquoting or a home folder would reach.
Shape oddName (const char* what, std::string name)
{
    return { what, [name] (const juce::File& folder, const juce::String& id)
    {
        Layout layout;
        layout.name = layout.real = layout.leadsToNow = inFolder (folder, name);
        writeBytes (layout.real, showText (id, "bound"));
        for (const auto* decoy : { "show.dmx", "x.dmx", "sh ow.dmx" })
            if (decoy != name)
                layout.decoys.add (inFolder (folder, decoy));
        layout.decoys.add (inFolder (juce::File::getCurrentWorkingDirectory(), name));
        for (auto& decoy : layout.decoys)
            if (! decoy.existsAsFile())
                writeBytes (decoy, showText ("decoy", "decoy"));
        return layout;
    } };
}

// The show in tour1 opened through a link to it (a folder link "current" or a file link "show.dmx"), with a
// show in tour2 beside; pointedElsewhere: the link is pointed at tour2 once the show is bound.
Shape throughLink (const char* what, bool folderLink, bool pointedElsewhere)
{
    return { what, [folderLink, pointedElsewhere] (const juce::File& folder, const juce::String& id)
    {
        Layout layout;
        const auto tour1 = folder.getChildFile ("tour1"), tour2 = folder.getChildFile ("tour2");
        tour1.createDirectory();
        tour2.createDirectory();
        layout.real = tour1.getChildFile ("show.dmx");
        const auto other = tour2.getChildFile ("show.dmx");
        writeBytes (layout.real, showText (id, "tour one"));
        writeBytes (other, showText ("22222222222222222222222222222222", "tour two"));
        layout.decoys.add (other);
        const auto link = folder.getChildFile (folderLink ? "current" : "show.dmx");
        EXPECT_EQ (0, ::symlink (folderLink ? "tour1" : "tour1/show.dmx", link.getFullPathName().toRawUTF8()));
        layout.name = folderLink ? link.getChildFile ("show.dmx") : link;
        layout.link = link;
        layout.leadsToNow = layout.real;
        if (pointedElsewhere)
        {
            layout.leadsToNow = other;
            layout.otherProgram = [link, folderLink] (const juce::String&) { pointLink (link, folderLink ? "tour2" : "tour2/show.dmx"); };
            layout.pointBack = [link, folderLink] { pointLink (link, folderLink ? "tour1" : "tour1/show.dmx"); };
        }
        return layout;
    }, pointedElsewhere ? Expect::refused : Expect::written };
}

std::vector<Shape> shapes()
{
    std::vector<Shape> all;
    all.push_back (oddName ("a plain name", "show.dmx"));
    all.push_back (throughLink ("a folder link", true, false));
    all.push_back (throughLink ("a file link", false, false));
    all.push_back (throughLink ("a folder link pointed elsewhere", true, true));
    all.push_back (throughLink ("a file link pointed elsewhere", false, true));
    all.push_back ({ "the file replaced by another program", [] (const juce::File& folder, const juce::String& id)
    {
        Layout layout;
        layout.name = layout.real = layout.leadsToNow = folder.getChildFile ("show.dmx");
        writeBytes (layout.real, showText (id, "bound"));
        // The same show, saved by another program that writes a new file and renames it over the old one.
        layout.otherProgram = [file = layout.real] (const juce::String& showID)
        {
            replaceByRename (file, showText (showID, "written by another program"));
        };
        return layout;
    }, Expect::refused });
    all.push_back ({ "the file removed", [] (const juce::File& folder, const juce::String& id)
    {
        Layout layout;
        layout.name = layout.real = layout.leadsToNow = folder.getChildFile ("show.dmx");
        writeBytes (layout.real, showText (id, "bound"));
        layout.otherProgram = [file = layout.real] (const juce::String&) { EXPECT_TRUE (file.deleteFile()); };
        return layout;
    }, Expect::asksAgain });
    const std::pair<const char*, const char*> oddNames[] = {
        { "a leading blank", " show.dmx" },
        { "a trailing blank", "show.dmx " },
        { "a leading tab", "\tshow.dmx" },
        { "a trailing tab", "show.dmx\t" },
        { "a leading newline", "\nshow.dmx" },
        { "a trailing newline", "show.dmx\n" },
        { "a carriage return, vertical tab and form feed", "\r\v\fshow.dmx\r\v\f" },
        { "double quotes around", "\"show.dmx\"" },
        { "a leading double quote", "\"show.dmx" },
        { "single quotes around", "'show.dmx'" },
        { "blanks, tabs, newlines and quotes inside", "sh ow\t\n\"'x.dmx" },
        { "a leading tilde", "~show.dmx" },
        // A dialog's answer passes through a file URL: escapes must not be read back as other characters.
        { "a plus sign", "sh+ow.dmx" },
        { "a percent escape", "sh%20ow.dmx" },
        { "a question mark and a hash", "show.dmx?x#x" },
    };
    for (const auto& [what, name] : oddNames)
        all.push_back (oddName (what, name));
    all.push_back (oddName ("a name of 255 bytes", std::string (NAME_MAX - 4, 'n') + ".dmx"));
    all.push_back ({ "a path of 4080 bytes", [] (const juce::File& folder, const juce::String& id)
    {
        Layout layout;
        layout.name = layout.real = layout.leadsToNow = deepFile (folder, 4080, "show.dmx");
        writeBytes (layout.real, showText (id, "bound"));
        return layout;
    } });
    // Its temporary would need a longer path than the system takes: the save is refused with the system's
    // reason, and the copy keeps the changes.
    all.push_back ({ "a path of 4095 bytes", [] (const juce::File& folder, const juce::String& id)
    {
        Layout layout;
        layout.name = layout.real = layout.leadsToNow = deepFile (folder, PATH_MAX - 1, "show.dmx");
        writeBytes (layout.real, showText (id, "bound"));
        return layout;
    }, Expect::refusedBySystem });
    return all;
}

class FileBindingRig;

// One road to a show bound to a name.
struct Road
{
    const char* what;
    // Ends with the show bound to the layout's name (or, for a cancelled dialog, still bound to it).
    std::function<void (FileBindingRig&, const Layout&)> take;
};

// The fatal failures of the running test so far: a row's own end its fatal failure, not the rows after it.
int fatalFailures()
{
    const auto* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    int count = 0;
    for (int i = 0; i < result->total_part_count(); ++i)
        if (result->GetTestPartResult (i).fatally_failed())
            ++count;
    return count;
}

const juce::String rowID ("5e5e5e5e5e5e5e5e5e5e5e5e5e5e5e5e");

// A console's main component without a window, in a folder of the test's own that is also the working folder,
// with every dialog and question answered by the test.
class FileBindingRig : public MainComponentRig
{
public:
    void SetUp() override
    {
        MainComponentRig::SetUp();
        root = TestHelpers::makeTemporaryFolder ("file-binding");
        ASSERT_TRUE (root.isDirectory());
        workingFolder = root.getChildFile ("working folder");
        ASSERT_TRUE (workingFolder.createDirectory());
        inWorkingFolder = std::make_unique<ScopedWorkingFolder> (workingFolder);
        answerEveryQuestion();
    }

    // The questions and dialogs answered by the test, the notices recorded.
    void answerEveryQuestion()
    {
        CConfirmation::setHandler ([this] (const juce::String& title, const juce::String&)
        {
            questions.add (title);
            return false;
        });
        CSaveQuestion::setHandler ([] { return CSaveQuestion::no; });
        CProjectFileChooser::setHandler ([this] (bool forSaving, const juce::File& start)
        {
            dialogs.push_back ({ forSaving, start });
            if (answers.empty())
                return juce::File();
            const auto chosen = answers.front();
            answers.pop_front();
            return chosen;
        });
        CNotice::setHandler ([this] (CNotice::Kind, const juce::String&, const juce::String& message) { notices.add (message); });
    }

    void TearDown() override
    {
        MainComponentRig::TearDown();
        inWorkingFolder = nullptr;
        CSettings::getInstance()->getBackupFolder().deleteRecursively();
        root.deleteRecursively();
    }

    // The console started with this file on its command line (none: the last project).
    void start (const juce::File& file) { open (file); }

    // A change of the show, seen in its saved text as this speed.
    static void change (float speed)
    {
        CEngine::getInstance()->setSpeed (speed, false, nullptr);
        CEngine::getInstance()->setChanged (true);
    }

    static float savedSpeed (const juce::File& file)
    {
        return (float) juce::JSON::parse (file.loadFileAsString())["speed"];
    }

    // A show of the row's own beside the shapes' files, opened before a road that names the file.
    juce::File otherShow()
    {
        const auto other = rowFolder.getChildFile ("other.dmx");
        writeBytes (other, showText (rowID, "other"));
        return other;
    }

    struct Dialog
    {
        bool forSaving;
        juce::File start;
    };

    juce::File root, workingFolder, rowFolder;
    std::unique_ptr<ScopedWorkingFolder> inWorkingFolder;
    std::deque<juce::File> answers;
    std::vector<Dialog> dialogs;
    juce::StringArray questions;
};

class FileBinding : public FileBindingRig, public ::testing::WithParamInterface<Road>
{
protected:
    void checkRow (const Shape& shape);
};

void FileBinding::checkRow (const Shape& shape)
{
    auto layout = shape.layOut (rowFolder, rowID);
    ASSERT_NE (juce::File(), layout.name);
    auto* engine = CEngine::getInstance();

    const int fatalBefore = fatalFailures();
    GetParam().take (*this, layout);
    if (fatalFailures() > fatalBefore)
        return;
    ASSERT_NE (nullptr, main);
    ASSERT_EQ (layout.name.getFullPathName(), main->getProjectFile().getFullPathName());
    EXPECT_EQ (layout.name.getFullPathName(), CSettings::getInstance()->getValue ("project"));
    ASSERT_EQ (idOf (layout.name), idOf (layout.real));
    const auto id = engine->getProjectUniqueID();
    const auto copy = CProjectFile::getAutoSaveFile (id, layout.real);
    // A save-as road's own write of a path at the system's limit is refused as the later saves are.
    for (const auto& notice : notices)
        EXPECT_TRUE (shape.expect == Expect::refusedBySystem && notice.contains (std::strerror (ENAMETOOLONG))) << notice;
    notices.clear();

    // Where a copy keyed by a wrong reading would go: a show without a file, or the file the name leads to
    // once the other program has acted.
    auto decoys = layout.decoys;
    decoys.add (CProjectFile::getAutoSaveFile (id, {}));
    if (layout.leadsToNow != juce::File() && layout.leadsToNow != layout.real)
        decoys.add (CProjectFile::getAutoSaveFile (id, layout.leadsToNow));
    decoys.getLast().getParentDirectory().createDirectory();
    for (const auto& decoy : decoys)
        if (! decoy.exists())
            writeBytes (decoy, "decoy");

    const auto boundDevice = idOf (layout.real).device;
    if (layout.otherProgram)
        layout.otherProgram (id);
    juce::Array<Kept> kept;
    for (const auto& decoy : decoys)
        kept.add (keep (decoy));
    if (shape.expect == Expect::refused || shape.expect == Expect::refusedBySystem)
        kept.add (keep (layout.real));
    const auto keptCopy = keep (copy);

    // Ctrl+S.
    change (101.0f);
    dialogs.clear();
    if (shape.expect == Expect::asksAgain)
        answers.push_back (layout.name);
    run (CCommandTable::saveProject);
    switch (shape.expect)
    {
        case Expect::asksAgain:
            ASSERT_EQ (1u, dialogs.size());
            EXPECT_TRUE (dialogs[0].forSaving);
            EXPECT_EQ (layout.name.getFileName(), dialogs[0].start.getFileName()) << "the show's own name is offered";
            [[fallthrough]];
        case Expect::written:
            EXPECT_TRUE (notices.isEmpty()) << notices.joinIntoString ("\n");
            EXPECT_FALSE (engine->isChanged());
            EXPECT_EQ (101.0f, savedSpeed (layout.real));
            EXPECT_EQ (idOf (layout.name), idOf (layout.real)) << "the name leads to the file written";
            EXPECT_EQ (boundDevice, idOf (layout.real).device);
            EXPECT_TRUE (layout.link == juce::File() || isLink (layout.link)) << "a link written through stays a link";
            // Saves queued at once: each finds the file the one before wrote.
            change (102.0f);
            run (CCommandTable::saveProject);
            change (103.0f);
            main->perform (juce::ApplicationCommandTarget::InvocationInfo (CCommandTable::saveProject));
            change (104.0f);
            run (CCommandTable::saveProject);
            EXPECT_TRUE (notices.isEmpty()) << notices.joinIntoString ("\n");
            EXPECT_EQ (104.0f, savedSpeed (layout.real));
            break;
        case Expect::refused:
            ASSERT_EQ (1, notices.size());
            EXPECT_TRUE (notices[0].startsWith ("Project not saved: ")) << notices[0];
            EXPECT_TRUE (notices[0].contains (layout.real.getFullPathName())) << notices[0];
            EXPECT_TRUE (notices[0].contains (layout.leadsToNow.getFullPathName())) << notices[0];
            EXPECT_TRUE (notices[0].contains ("\"Export Project...\"")) << notices[0];
            EXPECT_TRUE (engine->isChanged());
            break;
        case Expect::refusedBySystem:
            ASSERT_EQ (1, notices.size());
            EXPECT_TRUE (notices[0].startsWith ("Project not saved: ")) << notices[0];
            EXPECT_TRUE (notices[0].contains (std::strerror (ENAMETOOLONG))) << notices[0];
            EXPECT_TRUE (engine->isChanged());
            break;
    }
    EXPECT_EQ (shape.expect == Expect::asksAgain ? 1u : 0u, dialogs.size()) << "a save of a bound show asks nothing";
    for (const auto& file : { layout.real, layout.leadsToNow })
        EXPECT_EQ (juce::StringArray(), temporariesBeside (file));
    for (const auto& k : kept)
        EXPECT_TRUE (untouched (k));
    EXPECT_TRUE (untouched (keptCopy)) << "a save of the show leaves its copy";

    // A stop request: the changes go to the copy of the file bound, and the error output says so truly.
    change (105.0f);
    const auto stopped = main->getSessionEnd().keepAtStopRequest();
    EXPECT_EQ (CSessionEnd::Kept::keptInCopy, stopped.outcome) << stopped.report;
    // The file bound is named where the name leads elsewhere now.
    if (layout.leadsToNow != layout.real)
        EXPECT_TRUE (stopped.report.contains ("(the file \"" + layout.real.getFullPathName() + "\")")) << stopped.report;
    else
        EXPECT_TRUE (stopped.report.startsWith ("The changes of \"" + layout.name.getFullPathName() + "\" were kept")) << stopped.report;
    EXPECT_TRUE (stopped.report.contains (copy.getFullPathName())) << stopped.report;
    EXPECT_TRUE (stopped.report.endsWith ("it is offered when the show is next opened.")) << stopped.report;
    main = nullptr;
    for (const auto& k : kept)
        EXPECT_TRUE (untouched (k));
    ASSERT_TRUE (copy.existsAsFile());
    EXPECT_EQ (105.0f, savedSpeed (copy));

    // The next open of that file offers the copy: by its real path, and through the name led back to it. A new
    // show whose first save the system refused left the file holding another show, which has copies of its own.
    const auto offer = CAutoSavedCopies::find (layout.real, id, copy);
    EXPECT_EQ (copy, offer.copy);
    const bool holdsTheShow = juce::JSON::parse (layout.real.loadFileAsString())["projectUniqueID"].toString() == id;
    EXPECT_TRUE (holdsTheShow || shape.expect == Expect::refusedBySystem);
    const auto offered = holdsTheShow ? juce::StringArray ("Auto Saved Project Found") : juce::StringArray();
    questions.clear();
    start (layout.real);
    EXPECT_EQ (offered, questions) << "opened by its real path";
    if (layout.pointBack)
    {
        layout.pointBack();
        questions.clear();
        start (layout.name);
        EXPECT_EQ (offered, questions) << "opened through the name led back";
    }
    main = nullptr;
    for (const auto& k : kept)
        EXPECT_TRUE (untouched (k));
}

TEST_P (FileBinding, EverySaveWritesTheBoundFileOrIsRefusedWithTheReason)
{
    int row = 0;
    for (const auto& shape : shapes())
    {
        SCOPED_TRACE (shape.what);
        rowFolder = root.getChildFile ("row " + juce::String (++row));
        ASSERT_TRUE (rowFolder.createDirectory());
        notices.clear();
        questions.clear();
        dialogs.clear();
        answers.clear();
        checkRow (shape);
        main = nullptr;
        ShellSeams::reset();
        answerEveryQuestion();
        CSettings::getInstance()->getBackupFolder().deleteRecursively();
    }
}

// The name a fixtures-only export's dialog offers for the show's file: a file of its own beside it.
juce::String fixturesExportName (const juce::File& showFile)
{
    return showFile.getFileNameWithoutExtension() + " fixtures.dmx";
}

// Export (or Export fixtures) of the show bound to the name, its dialog cancelled: the dialog offered the
// show's own file (a file of its own beside it for fixtures only), and the show keeps its file with its changes.
void cancelExport (FileBindingRig& t, const Layout& l, int command)
{
    t.start (l.name);
    FileBindingRig::change (90.0f);
    t.run (command);
    ASSERT_EQ (1u, t.dialogs.size());
    EXPECT_TRUE (t.dialogs[0].forSaving);
    const auto offered = command == CCommandTable::exportFixtures
                             ? l.name.getParentDirectory().getFullPathName() + "/" + fixturesExportName (l.name)
                             : l.name.getFullPathName();
    EXPECT_EQ (offered, t.dialogs[0].start.getFullPathName()) << "the file offered";
    EXPECT_TRUE (CEngine::getInstance()->isChanged());
}

// Another show exported to the name.
void exportTo (FileBindingRig& t, const Layout& l, int command)
{
    t.start (t.otherShow());
    t.answers.push_back (l.name);
    t.run (command);
    EXPECT_EQ (1u, t.dialogs.size());
}

enum class DialogStep
{
    open,
    openCancelled,
    saveNewShow,
    exportProject,
    exportProjectCancelled,
    exportFixtures,
    exportFixturesCancelled
};

bool isSaving (DialogStep step) { return step != DialogStep::open && step != DialogStep::openCancelled; }

bool isCancelled (DialogStep step)
{
    return step == DialogStep::openCancelled || step == DialogStep::exportProjectCancelled
           || step == DialogStep::exportFixturesCancelled;
}

int commandOf (DialogStep step)
{
    switch (step)
    {
        case DialogStep::open:
        case DialogStep::openCancelled:            return CCommandTable::openProject;
        case DialogStep::saveNewShow:              return CCommandTable::saveProject;
        case DialogStep::exportProject:
        case DialogStep::exportProjectCancelled:   return CCommandTable::exportProject;
        case DialogStep::exportFixtures:
        case DialogStep::exportFixturesCancelled:  return CCommandTable::exportFixtures;
    }
    return 0;
}

// The step's dialog shown by JUCE's own chooser on a desktop with the given tools, which answers with the
// path (or is cancelled). Exactly one tool runs, the one JUCE prefers there, with the mode asked for; the
// process's working folder is the rig's again after it. The chooser's seam answers again afterwards.
void throughDesktop (FileBindingRig& t, DesktopFileDialogs::Tools tools, DialogStep step, const std::string& path);

// A road of the binding table through the system's file dialog.
Road desktopRoad (const char* what, DesktopFileDialogs::Tools tools, DialogStep step)
{
    return { what, [tools, step] (FileBindingRig& t, const Layout& l)
    {
        // A cancelled dialog is shown to the show bound to the name; one that answers, to another show.
        t.start (isCancelled (step) ? l.name : t.otherShow());
        if (step == DialogStep::saveNewShow)
            t.main->newProject();
        if (step == DialogStep::exportProjectCancelled || step == DialogStep::exportFixturesCancelled)
            FileBindingRig::change (90.0f);
        throughDesktop (t, tools, step, l.name.getFullPathName().toStdString());
        if (step == DialogStep::exportProjectCancelled || step == DialogStep::exportFixturesCancelled)
        {
            EXPECT_TRUE (CEngine::getInstance()->isChanged());
        }
    } };
}

using Tools = DesktopFileDialogs::Tools;

const Road roads[] = {
    { "the command line", [] (FileBindingRig& t, const Layout& l) { t.start (l.name); } },
    { "the last project", [] (FileBindingRig& t, const Layout& l)
    {
        // Through the settings file, as the next start reads it.
        CSettings::getInstance()->setValue ("project", l.name.getFullPathName());
        ASSERT_TRUE (CSettings::getInstance()->save());
        CSettings::deleteInstance();
        ASSERT_EQ (l.name.getFullPathName(), CSettings::getInstance()->getValue ("project"));
        t.start ({});
    } },
    { "a hand-over", [] (FileBindingRig& t, const Layout& l)
    {
        t.start (t.otherShow());
        t.main->openProjectFile (l.name);
    } },
    { "the Open dialog", [] (FileBindingRig& t, const Layout& l)
    {
        t.start (t.otherShow());
        t.answers.push_back (l.name);
        t.run (CCommandTable::openProject);
    } },
    { "the Open dialog cancelled", [] (FileBindingRig& t, const Layout& l)
    {
        t.start (l.name);
        t.run (CCommandTable::openProject);
        ASSERT_EQ (1u, t.dialogs.size());
        EXPECT_FALSE (t.dialogs[0].forSaving);
    } },
    { "Export cancelled", [] (FileBindingRig& t, const Layout& l) { cancelExport (t, l, CCommandTable::exportProject); } },
    { "Export fixtures cancelled", [] (FileBindingRig& t, const Layout& l) { cancelExport (t, l, CCommandTable::exportFixtures); } },
    { "Save of a new show", [] (FileBindingRig& t, const Layout& l)
    {
        t.start (t.otherShow());
        t.main->newProject();
        t.answers.push_back (l.name);
        t.run (CCommandTable::saveProject);
        EXPECT_EQ (1u, t.dialogs.size());
    } },
    { "Save of a show whose file has gone", [] (FileBindingRig& t, const Layout& l)
    {
        const auto gone = t.otherShow();
        t.start (gone);
        ASSERT_TRUE (gone.deleteFile());
        t.answers.push_back (l.name);
        t.run (CCommandTable::saveProject);
        ASSERT_EQ (1u, t.dialogs.size());
        EXPECT_EQ (gone.getFileName(), t.dialogs[0].start.getFileName());
    } },
    { "Export", [] (FileBindingRig& t, const Layout& l) { exportTo (t, l, CCommandTable::exportProject); } },
    desktopRoad ("zenity: the Open dialog", Tools::zenityAlone, DialogStep::open),
    desktopRoad ("zenity: the Open dialog cancelled", Tools::zenityAlone, DialogStep::openCancelled),
    desktopRoad ("zenity: Save of a new show", Tools::zenityAlone, DialogStep::saveNewShow),
    desktopRoad ("zenity: Export", Tools::zenityAlone, DialogStep::exportProject),
    desktopRoad ("zenity: Export cancelled", Tools::zenityAlone, DialogStep::exportProjectCancelled),
    desktopRoad ("zenity: Export fixtures cancelled", Tools::zenityAlone, DialogStep::exportFixturesCancelled),
    desktopRoad ("kdialog: the Open dialog", Tools::kdialogAlone, DialogStep::open),
    desktopRoad ("kdialog: the Open dialog cancelled", Tools::kdialogAlone, DialogStep::openCancelled),
    desktopRoad ("kdialog: Save of a new show", Tools::kdialogAlone, DialogStep::saveNewShow),
    desktopRoad ("kdialog: Export", Tools::kdialogAlone, DialogStep::exportProject),
    desktopRoad ("kdialog: Export cancelled", Tools::kdialogAlone, DialogStep::exportProjectCancelled),
    desktopRoad ("kdialog: Export fixtures cancelled", Tools::kdialogAlone, DialogStep::exportFixturesCancelled),
    desktopRoad ("both tools in a KDE session: the Open dialog", Tools::bothInAKdeSession, DialogStep::open),
    desktopRoad ("both tools in a KDE session: Export", Tools::bothInAKdeSession, DialogStep::exportProject),
    desktopRoad ("both tools in a KDE session: Export cancelled", Tools::bothInAKdeSession, DialogStep::exportProjectCancelled),
};

void throughDesktop (FileBindingRig& t, DesktopFileDialogs::Tools tools, DialogStep step, const std::string& path)
{
    const auto folder = t.root.getChildFile ("desktop");
    folder.deleteRecursively();
    ASSERT_TRUE (folder.createDirectory());
    DesktopFileDialogs desktop (folder, tools);
    const DesktopFileDialogs::InThisProcess onTheDesktop (desktop);
    // JUCE looks for the tools once per process, at its first dialog: a process that had none then would
    // show JUCE's own dialog box, which no one answers here.
    ASSERT_TRUE (juce::FileChooser::isPlatformDialogAvailable());
    CProjectFileChooser::setHandler ({});
    if (isCancelled (step))
        desktop.cancel();
    else
        desktop.answer (path);
    const auto offered = t.main->getProjectFile();
    t.run (commandOf (step));
    t.answerEveryQuestion();

    EXPECT_EQ (workingFolderID(), idOf (t.workingFolder)) << "the working folder is put back";
    const auto runs = desktop.runs();
    ASSERT_EQ (juce::StringArray (desktop.expectedTool()), runs);
    const auto arguments = desktop.arguments();
    const bool zenity = runs[0] == "zenity";
    const auto saveMode = zenity ? " --save" : " --getsavefilename";
    EXPECT_EQ (isSaving (step), arguments.contains (saveMode)) << arguments;
    if (! zenity && ! isSaving (step))
    {
        EXPECT_TRUE (arguments.contains (" --getopenfilename")) << arguments;
    }
    // An export offers the show's own file (a fixtures-only export one of its own beside it); zenity, which is
    // given its name alone, starts in its folder.
    if (step == DialogStep::exportProjectCancelled || step == DialogStep::exportFixturesCancelled)
    {
        // JUCE gives kdialog only the folder of a file that is not there, as the fixtures-only file offered is not.
        const auto named = step == DialogStep::exportProjectCancelled ? offered.getFileName()
                                                                      : zenity ? fixturesExportName (offered)
                                                                               : offered.getParentDirectory().getFullPathName();
        EXPECT_TRUE (arguments.contains (named)) << arguments;
        if (zenity)
        {
            const auto startedIn = arguments.fromFirstOccurrenceOf ("[", false, false).upToFirstOccurrenceOf ("] ", false, false);
            EXPECT_EQ (idOf (offered.getParentDirectory()), idOf (juce::File (startedIn))) << arguments;
        }
    }
}

// A save checks the file as it is written, not as it is queued: a link pointed elsewhere while the save waits
// for the disk is refused all the same, and so is the save that Yes to the save question makes, which keeps
// what asked from going on. The auto-save keeps the copy of the file opened; Export lets the operator choose
// where the show goes, and the show is bound there from then on.
using BoundShow = FileBindingRig;

TEST_F (BoundShow, ALinkPointedElsewhereWhileTheSaveWaitsIsRefusedAndExportChoosesTheFile)
{
    auto layout = throughLink ("a folder link pointed elsewhere", true, true).layOut (root, rowID);
    start (layout.name);
    auto* engine = CEngine::getInstance();
    const auto id = engine->getProjectUniqueID();
    const auto otherShow = keep (layout.leadsToNow);
    {
        StalledSaves stalled;
        change (101.0f);
        main->perform (juce::ApplicationCommandTarget::InvocationInfo (CCommandTable::saveProject));
        ASSERT_TRUE (stalled.waitUntilHeld());
        layout.otherProgram (id);
        stalled.release();
        main->waitForSaves();
        TestHelpers::deliverPendingMessages();
    }
    ASSERT_EQ (1, notices.size());
    EXPECT_TRUE (notices[0].contains (layout.leadsToNow.getFullPathName())) << notices[0];
    EXPECT_TRUE (engine->isChanged());
    EXPECT_EQ (60.0f, savedSpeed (layout.real));
    EXPECT_TRUE (untouched (otherShow));

    CSaveQuestion::setHandler ([] { return CSaveQuestion::yes; });
    notices.clear();
    EXPECT_FALSE (main->askToSave());
    ASSERT_EQ (1, notices.size());
    EXPECT_TRUE (notices[0].contains (layout.real.getFullPathName())) << notices[0];
    EXPECT_TRUE (untouched (otherShow));

    const auto copy = CProjectFile::getAutoSaveFile (id, layout.real);
    EXPECT_EQ (copy, main->getAutoSaveFile());
    main->autoSave();
    main->waitForSaves();
    EXPECT_EQ (101.0f, savedSpeed (copy));

    answers.push_back (layout.real);
    notices.clear();
    run (CCommandTable::exportProject);
    ASSERT_EQ (1u, dialogs.size());
    EXPECT_EQ (layout.name.getFullPathName(), dialogs[0].start.getFullPathName());
    EXPECT_TRUE (notices.isEmpty()) << notices.joinIntoString ("\n");
    EXPECT_EQ (101.0f, savedSpeed (layout.real));
    EXPECT_EQ (layout.real, main->getProjectFile());
    change (102.0f);
    run (CCommandTable::saveProject);
    EXPECT_TRUE (notices.isEmpty()) << notices.joinIntoString ("\n");
    EXPECT_EQ (102.0f, savedSpeed (layout.real));
    EXPECT_TRUE (untouched (otherShow));
}

// A name the system's file dialog answers with whose bytes are not UTF-8 text is refused as one on the command
// line is, with its bytes shown: no reading of it as text (cut, repaired, or an overlong "/" taken for a
// slash) names another file. Nothing is opened or written, the show keeps its file, and the working folder
// is the rig's again.
using DesktopDialog = FileBindingRig;

// Every dialog of a show's file, and every desktop tool that can answer it.
const std::pair<const char*, DialogStep> everyDialogStep[] = {
    { "the Open dialog", DialogStep::open },
    { "Save of a new show", DialogStep::saveNewShow },
    { "Export", DialogStep::exportProject },
    { "Export fixtures", DialogStep::exportFixtures },
};
const std::pair<const char*, DesktopFileDialogs::Tools> everyDesktopTool[] = {
    { "zenity", DesktopFileDialogs::Tools::zenityAlone },
    { "kdialog", DesktopFileDialogs::Tools::kdialogAlone },
};

TEST_F (DesktopDialog, ANameThatIsNotTextIsRefusedWithItsBytesShown)
{
    const std::pair<const char*, std::string> names[] = {
        { "a Latin-1 letter", "caf\xe9.dmx" },
        { "a lead byte before a plain character", "a\xc3x.dmx" },
        { "a sequence cut at the end", "show.dmx\xe2\x82" },
        { "an overlong slash", "sub\xc0\xafshow.dmx" },
        { "a surrogate", "\xed\xa0\x80show.dmx" },
        { "a byte that is never UTF-8", "\xffshow.dmx" },
    };
    const auto& steps = everyDialogStep;
    const auto& desktops = everyDesktopTool;
    int row = 0;
    for (const auto& [toolsWhat, tools] : desktops)
        for (const auto& [stepWhat, step] : steps)
            for (const auto& [nameWhat, name] : names)
            {
                SCOPED_TRACE (std::string (toolsWhat) + ": " + stepWhat + ", " + nameWhat);
                rowFolder = root.getChildFile ("row " + juce::String (++row));
                ASSERT_TRUE (rowFolder.createDirectory());
                ASSERT_TRUE (rowFolder.getChildFile ("sub").createDirectory());
                const auto path = rowFolder.getFullPathName().toStdString() + "/" + name;
                // The file chosen exists, as the show it would open; so do the names a reading as text
                // would reach.
                const int fd = ::open (path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
                ASSERT_GE (fd, 0) << std::strerror (errno);
                const auto chosen = showText ("33333333333333333333333333333333", "chosen");
                EXPECT_EQ ((ssize_t) chosen.getNumBytesAsUTF8(), ::write (fd, chosen.toRawUTF8(), chosen.getNumBytesAsUTF8()));
                ::close (fd);
                const auto text = CUTF8::decode (name.data(), name.size());
                for (const auto& decoy : { rowFolder.getChildFile (text), rowFolder.getChildFile ("sub/show.dmx"),
                                           rowFolder.getChildFile ("caf.dmx"), rowFolder.getChildFile ("show.dmx") })
                    if (! decoy.exists())
                        writeBytes (decoy, showText ("decoy", "decoy"));
                const auto other = otherShow();
                start (other);
                if (step == DialogStep::saveNewShow)
                    main->newProject();
                const auto before = main->getProjectFile();
                const auto listed = namesIn (rowFolder), listedInSub = namesIn (rowFolder.getChildFile ("sub")),
                           listedInWorkingFolder = namesIn (workingFolder);
                juce::Array<Kept> kept;
                for (const auto& entry : juce::RangedDirectoryIterator (rowFolder, true, "*", juce::File::findFiles))
                    kept.add (keep (entry.getFile()));
                notices.clear();

                throughDesktop (*this, tools, step, path);

                // As the command line refuses it.
                const auto reason = juce::Result::fail (CCommandLinePath::notText (path).getErrorMessage());
                EXPECT_EQ (juce::StringArray (isSaving (step) ? CProjectFile::describeSaveFailure (reason)
                                                              : CProjectFile::describeLoadFailure (reason)),
                           notices);
                EXPECT_TRUE (notices.joinIntoString ("\n").contains (CUTF8::escape (path))) << notices.joinIntoString ("\n");
                EXPECT_EQ (before, main->getProjectFile());
                if (step != DialogStep::saveNewShow)
                {
                    EXPECT_EQ (rowID, CEngine::getInstance()->getProjectUniqueID()) << "the show is the one open before";
                }
                EXPECT_EQ (listed, namesIn (rowFolder));
                EXPECT_EQ (listedInSub, namesIn (rowFolder.getChildFile ("sub")));
                EXPECT_EQ (listedInWorkingFolder, namesIn (workingFolder));
                for (const auto& k : kept)
                    EXPECT_TRUE (untouched (k));
                main = nullptr;
                ShellSeams::reset();
                answerEveryQuestion();
            }
}

// The name a tool prints in ASCII, the character set of "C": a "?" for each character beyond it.
std::string printedInASCII (const std::string& name)
{
    std::string printed;
    for (const auto byte : name)
        if ((byte & 0x80) == 0)
            printed += byte;
        else if ((byte & 0xc0) == 0xc0)
            printed += '?';
    return printed;
}

// A name with letters beyond ASCII chosen in the system's file dialog, whatever the console's locale (a UTF-8
// one, C, none, a UTF-8 one that the machine does not have): the file chosen is opened, written and bound,
// never the file that the name printed in ASCII leads to (a "?" for each such letter), which lies beside it.
// The tool runs with a UTF-8 character set and keeps the language that the console's locale names; the
// console's own environment is as it was.
TEST_F (DesktopDialog, ANameBeyondASCIIIsTheFileChosenInEveryLocale)
{
    const std::pair<const char*, std::string> names[] = {
        { "a German letter", "B\xc3\xbchne.dmx" },
        { "Cyrillic letters", "\xd0\xa1\xd1\x86\xd0\xb5\xd0\xbd\xd0\xb0.dmx" },
        { "Chinese letters and a sign beyond the first plane", "\xe8\x88\x9e\xe5\x8f\xb0 \xf0\x9f\x8e\xad.dmx" },
    };
    const auto& steps = everyDialogStep;
    const auto& desktops = everyDesktopTool;
    const juce::String chosenID ("44444444444444444444444444444444");
    int row = 0;
    for (const auto& locale : DesktopFileDialogs::consoleLocales())
        for (const auto& [toolsWhat, tools] : desktops)
            for (const auto& [stepWhat, step] : steps)
                for (const auto& [nameWhat, name] : names)
                {
                    SCOPED_TRACE (std::string ("the console's locale ") + locale.what + "; " + toolsWhat + ": " + stepWhat
                                  + ", " + nameWhat);
                    rowFolder = root.getChildFile ("row " + juce::String (++row));
                    ASSERT_TRUE (rowFolder.createDirectory());
                    const auto chosen = inFolder (rowFolder, name);
                    const auto decoy = inFolder (rowFolder, printedInASCII (name));
                    ASSERT_NE (chosen, decoy);
                    writeBytes (decoy, showText ("decoy", "decoy"));
                    if (step == DialogStep::open)
                        writeBytes (chosen, showText (chosenID, "chosen"));
                    start (otherShow());
                    if (step == DialogStep::saveNewShow)
                        main->newProject();
                    const auto keptDecoy = keep (decoy);
                    notices.clear();

                    {
                        const DesktopFileDialogs::InLocale inLocale (locale);
                        const auto environment = DesktopFileDialogs::InLocale::describe();
                        throughDesktop (*this, tools, step, chosen.getFullPathName().toStdString());
                        EXPECT_EQ (environment, DesktopFileDialogs::InLocale::describe()) << "the console's own environment";
                    }

                    const auto runs = DesktopFileDialogs::startedRunsIn (root.getChildFile ("desktop"));
                    ASSERT_EQ (1u, runs.size());
                    EXPECT_EQ (juce::String ("UTF-8"), runs[0].characterSet) << "the tool's character set";
                    EXPECT_EQ (locale.toolLanguage ? std::optional<juce::String> (juce::String (*locale.toolLanguage)) : std::nullopt,
                               runs[0].language) << "the tool's LANGUAGE";
                    EXPECT_TRUE (untouched (keptDecoy));
                    EXPECT_TRUE (notices.isEmpty()) << notices.joinIntoString ("\n");
                    if (step == DialogStep::open)
                    {
                        EXPECT_EQ (chosenID, CEngine::getInstance()->getProjectUniqueID()) << "the show chosen is open";
                    }
                    else
                    {
                        EXPECT_EQ (CEngine::getInstance()->getProjectUniqueID(),
                                   juce::JSON::parse (chosen.loadFileAsString())["projectUniqueID"].toString())
                            << "the file chosen holds the show";
                    }
                    // A fixtures-only export is not asked about here: whether it binds the show is its own rule.
                    if (step != DialogStep::exportFixtures)
                    {
                        EXPECT_EQ (chosen.getFullPathName(), main->getProjectFile().getFullPathName());
                    }
                    main = nullptr;
                    ShellSeams::reset();
                    answerEveryQuestion();
                }
}

// A name chosen without ".dmx" beside "<name>.dmx", and a show kept without an extension beside it, on every road
// of a dialog (JUCE's own through the chooser's seam, zenity, kdialog) and every command that shows one. The
// dialogs asked about the name as it was typed only: the console asks about "<name>.dmx", another show, before
// it writes it (No goes back to the dialog, which is then cancelled here), and the Open dialog opens the file
// chosen as it is. A fixtures-only export writes its file and leaves the show as it was: bound to its own file,
// under its own title and "project" setting, changed or not as before; onto the show's own file it is asked
// about in words that say what the file loses. Each row checks which file holds what afterwards.
enum class Way { juceDialog, zenity, kdialog };

enum class NameStep { open, saveNewShow, saveShowWhoseFileHasGone, exportProject, exportFixtures };

const std::pair<const char*, Way> ways[] = {
    { "JUCE's dialog", Way::juceDialog },
    { "zenity", Way::zenity },
    { "kdialog", Way::kdialog },
};

const juce::String anotherShowID ("22222222222222222222222222222222"), keptShowID ("33333333333333333333333333333333");

bool holdsTheWholeShow (const juce::File& file)
{
    const auto parsed = juce::JSON::parse (file.loadFileAsString());
    return parsed.hasProperty ("cuelists") && parsed.hasProperty ("fixtures");
}

bool holdsFixturesOnly (const juce::File& file)
{
    const auto parsed = juce::JSON::parse (file.loadFileAsString());
    return ! parsed.hasProperty ("cuelists") && ! parsed.hasProperty ("groups") && parsed.hasProperty ("fixtures");
}

class DialogNames : public FileBindingRig
{
protected:
    void SetUp() override
    {
        FileBindingRig::SetUp();
        // A window that is never shown: the main component names it as it names the console's.
        window = std::make_unique<juce::DocumentWindow> ("window", juce::Colours::black, 0, false);
    }

    void TearDown() override
    {
        FileBindingRig::TearDown();
        window = nullptr;
    }

    // A row of its own: its folder, and no dialog, question or notice of the row before.
    // "rescue.dmx", another show, in the row's folder, and "rescue" beside it when a show is kept without an
    // extension: the name chosen, and the name that ".dmx" makes of it.
    std::pair<juce::File, juce::File> placeRescue (bool keptWithoutExtension)
    {
        const auto chosen = rowFolder.getChildFile ("rescue"), appended = rowFolder.getChildFile ("rescue.dmx");
        writeBytes (appended, showText (anotherShowID, "another show"));
        if (keptWithoutExtension)
            writeBytes (chosen, showText (keptShowID, "kept without extension"));
        return { chosen, appended };
    }

    void beginRow (const juce::String& what)
    {
        main = nullptr;
        ShellSeams::reset();
        answerEveryQuestion();
        CSettings::getInstance()->getBackupFolder().deleteRecursively();
        rowFolder = root.getChildFile ("row " + juce::String (++rows));
        ASSERT_TRUE (rowFolder.createDirectory()) << what;
        notices.clear();
        questions.clear();
        asked.clear();
        dialogs.clear();
        answers.clear();
        desktopArguments.clear();
    }

    // The row's show (other.dmx) open, then made new or its file removed as the step asks. A show with a file of
    // its own names the window: a new show's window state (the template's) asks for displays, which there are
    // none of here, so its title is the end-to-end tests' to check.
    void startShow (NameStep step)
    {
        start (otherShow());
        titled = step != NameStep::saveNewShow;
        if (titled)
            main->setWindow (window.get());
        if (step == NameStep::saveNewShow)
            main->newProject();
        if (step == NameStep::saveShowWhoseFileHasGone)
        {
            ASSERT_TRUE (main->getProjectFile().deleteFile());
        }
    }

    static int commandOf (NameStep step)
    {
        switch (step)
        {
            case NameStep::open:                     return CCommandTable::openProject;
            case NameStep::saveNewShow:
            case NameStep::saveShowWhoseFileHasGone: return CCommandTable::saveProject;
            case NameStep::exportProject:            return CCommandTable::exportProject;
            case NameStep::exportFixtures:           return CCommandTable::exportFixtures;
        }
        return 0;
    }

    // The step's command, its dialog answered with the path on the way given and every question with yes or
    // no; after a No the dialog is cancelled. The number of dialogs shown.
    int runThrough (Way way, NameStep step, const juce::File& path, bool yes)
    {
        const auto answerQuestions = [this, yes] (std::function<void()> onNo)
        {
            CConfirmation::setHandler ([this, yes, onNo] (const juce::String& title, const juce::String& message)
            {
                questions.add (title);
                asked.add (message);
                if (! yes && onNo)
                    onNo();
                return yes;
            });
        };
        if (way == Way::juceDialog)
        {
            answers.push_back (path);
            answerQuestions ({});
            run (commandOf (step));
            answerEveryQuestion();
            return (int) dialogs.size();
        }
        const auto folder = root.getChildFile ("desktop");
        folder.deleteRecursively();
        EXPECT_TRUE (folder.createDirectory());
        DesktopFileDialogs desktop (folder, way == Way::zenity ? DesktopFileDialogs::Tools::zenityAlone
                                                               : DesktopFileDialogs::Tools::kdialogAlone);
        const DesktopFileDialogs::InThisProcess onTheDesktop (desktop);
        EXPECT_TRUE (juce::FileChooser::isPlatformDialogAvailable());
        CProjectFileChooser::setHandler ({});
        desktop.answer (path.getFullPathName().toStdString());
        answerQuestions ([&desktop] { desktop.cancel(); });
        run (commandOf (step));
        answerEveryQuestion();
        desktopArguments = desktop.arguments();
        return desktop.runs().size();
    }

    std::unique_ptr<juce::DocumentWindow> window;
    bool titled = false;
    juce::StringArray asked;
    juce::String desktopArguments;
    int rows = 0;
};

TEST_F (DialogNames, ANameWithoutItsExtensionIsAskedAboutBeforeAnotherShowIsReplaced)
{
    const std::pair<const char*, NameStep> steps[] = {
        { "Save of a new show", NameStep::saveNewShow },
        { "Save of a show whose file has gone", NameStep::saveShowWhoseFileHasGone },
        { "Export", NameStep::exportProject },
        { "Export fixtures", NameStep::exportFixtures },
    };
    for (const bool keptWithoutExtension : { false, true })
        for (const auto& [wayWhat, way] : ways)
            for (const auto& [stepWhat, step] : steps)
                for (const bool yes : { true, false })
                {
                    const auto what = juce::String (keptWithoutExtension ? "a show kept as \"rescue\", " : "")
                                      + wayWhat + ": " + stepWhat + ", answered " + (yes ? "yes" : "no");
                    SCOPED_TRACE (what);
                    beginRow (what);
                    const auto [chosen, appended] = placeRescue (keptWithoutExtension);
                    startShow (step);
                    change (101.0f);
                    const auto fileBefore = main->getProjectFile();
                    const auto titleBefore = window->getName();
                    const auto settingBefore = CSettings::getInstance()->getValue ("project");
                    const auto keptAppended = keep (appended), keptChosen = keep (chosen);

                    const int shown = runThrough (way, step, chosen, yes);

                    EXPECT_EQ (juce::StringArray ("Replace File?"), questions) << "the dialog asked about \"rescue\" alone";
                    for (const auto& message : asked)
                        EXPECT_TRUE (message.contains ("\"" + appended.getFullPathName() + "\"")) << message;
                    EXPECT_TRUE (notices.isEmpty()) << notices.joinIntoString ("\n");
                    EXPECT_TRUE (untouched (keptChosen));
                    EXPECT_EQ (yes ? 1 : 2, shown) << "No goes back to the dialog";
                    if (! yes && way == Way::juceDialog && dialogs.size() == 2u)
                    {
                        EXPECT_EQ (chosen.getFullPathName(), dialogs[1].start.getFullPathName()) << "offering the name chosen";
                    }
                    const bool bindsTheShow = yes && step != NameStep::exportFixtures;
                    EXPECT_EQ ((bindsTheShow ? appended : fileBefore).getFullPathName(), main->getProjectFile().getFullPathName());
                    EXPECT_EQ (bindsTheShow ? appended.getFullPathName() : settingBefore, CSettings::getInstance()->getValue ("project"));
                    if (titled)
                    {
                        EXPECT_EQ (bindsTheShow ? juce::String ("rescue - TavloDMX") : titleBefore, window->getName());
                    }
                    EXPECT_EQ (! bindsTheShow, CEngine::getInstance()->isChanged());
                    if (! yes)
                    {
                        EXPECT_TRUE (untouched (keptAppended));
                    }
                    else
                    {
                        EXPECT_EQ (101.0f, savedSpeed (appended));
                        EXPECT_EQ (step == NameStep::exportFixtures, holdsFixturesOnly (appended));
                        EXPECT_EQ (step != NameStep::exportFixtures, holdsTheWholeShow (appended));
                    }
                }
}

TEST_F (DialogNames, TheOpenDialogOpensTheFileChosenAsItIsAndAddsDmxOnlyToANameThatIsNotThere)
{
    for (const bool keptWithoutExtension : { true, false })
        for (const auto& [wayWhat, way] : ways)
        {
            const auto what = juce::String (keptWithoutExtension ? "a show kept as \"rescue\", " : "\"rescue\" not there, ")
                              + wayWhat;
            SCOPED_TRACE (what);
            beginRow (what);
            const auto [chosen, appended] = placeRescue (keptWithoutExtension);
            startShow (NameStep::open);

            EXPECT_EQ (1, runThrough (way, NameStep::open, chosen, false));

            const auto opened = keptWithoutExtension ? chosen : appended;
            EXPECT_TRUE (questions.isEmpty()) << questions.joinIntoString ("\n");
            EXPECT_TRUE (notices.isEmpty()) << notices.joinIntoString ("\n");
            EXPECT_EQ (keptWithoutExtension ? keptShowID : anotherShowID, CEngine::getInstance()->getProjectUniqueID());
            EXPECT_EQ (opened.getFullPathName(), main->getProjectFile().getFullPathName());
            EXPECT_EQ (opened.getFullPathName(), CSettings::getInstance()->getValue ("project"));
            EXPECT_EQ (juce::String ("rescue - TavloDMX"), window->getName());

            // Ctrl+S writes the file opened, and no other.
            const auto other = keep (keptWithoutExtension ? appended : chosen);
            change (102.0f);
            run (CCommandTable::saveProject);
            EXPECT_TRUE (notices.isEmpty()) << notices.joinIntoString ("\n");
            EXPECT_EQ (102.0f, savedSpeed (opened));
            EXPECT_TRUE (untouched (other));
        }
}

TEST_F (DialogNames, TheShowsOwnFileChosenForAnExportIsWrittenAsTheShowOrAskedAboutForFixturesOnly)
{
    enum class Answer { no, yesThenSave, yesThenStop };
    const std::pair<const char*, Answer> answersGiven[] = {
        { "no", Answer::no },
        { "yes, then Ctrl+S", Answer::yesThenSave },
        { "yes, then a stop request", Answer::yesThenStop },
    };
    for (const auto& [wayWhat, way] : ways)
        for (const char* typed : { "other", "other.dmx" })
        {
            {
                const auto what = juce::String (wayWhat) + ": Export as \"" + typed + "\"";
                SCOPED_TRACE (what);
                beginRow (what);
                startShow (NameStep::exportProject);
                const auto own = main->getProjectFile();
                change (101.0f);
                EXPECT_EQ (1, runThrough (way, NameStep::exportProject, rowFolder.getChildFile (typed), true));
                EXPECT_TRUE (questions.isEmpty()) << "the show's own file: " << questions.joinIntoString ("\n");
                EXPECT_TRUE (notices.isEmpty()) << notices.joinIntoString ("\n");
                EXPECT_EQ (own.getFullPathName(), main->getProjectFile().getFullPathName());
                EXPECT_EQ (101.0f, savedSpeed (own));
                EXPECT_TRUE (holdsTheWholeShow (own));
                EXPECT_FALSE (CEngine::getInstance()->isChanged());
            }
            for (const auto& [answerWhat, answer] : answersGiven)
            {
                const auto what = juce::String (wayWhat) + ": Export fixtures as \"" + typed + "\", " + answerWhat;
                SCOPED_TRACE (what);
                beginRow (what);
                startShow (NameStep::exportFixtures);
                const auto own = main->getProjectFile();
                // The show's file holds the whole show, and the show has changes beyond it.
                change (101.0f);
                run (CCommandTable::saveProject);
                ASSERT_TRUE (holdsTheWholeShow (own));
                change (102.0f);
                const auto keptOwn = keep (own);
                const auto id = CEngine::getInstance()->getProjectUniqueID();

                const int shown = runThrough (way, NameStep::exportFixtures, rowFolder.getChildFile (typed), answer != Answer::no);

                EXPECT_EQ (juce::StringArray ("Export only fixtures and settings?"), questions);
                for (const auto& message : asked)
                {
                    EXPECT_TRUE (message.contains ("\"" + own.getFullPathName() + "\"")) << message;
                    for (const auto* lost : { "groups", "presets", "effects", "sequences", "cue lists", "executers", "layouts" })
                        EXPECT_TRUE (message.contains (lost)) << message;
                }
                EXPECT_TRUE (notices.isEmpty()) << notices.joinIntoString ("\n");
                EXPECT_EQ (answer == Answer::no ? 2 : 1, shown);
                EXPECT_EQ (own.getFullPathName(), main->getProjectFile().getFullPathName());
                EXPECT_EQ (own.getFullPathName(), CSettings::getInstance()->getValue ("project"));
                EXPECT_EQ (juce::String ("other - TavloDMX"), window->getName());
                EXPECT_TRUE (CEngine::getInstance()->isChanged()) << "the file no longer holds the whole show";
                if (answer == Answer::no)
                {
                    EXPECT_TRUE (untouched (keptOwn));
                    continue;
                }
                EXPECT_TRUE (holdsFixturesOnly (own));
                EXPECT_EQ (102.0f, savedSpeed (own));
                if (answer == Answer::yesThenSave)
                {
                    // The show is still bound to the file the export wrote: Ctrl+S replaces it with the whole show.
                    change (103.0f);
                    run (CCommandTable::saveProject);
                    EXPECT_TRUE (notices.isEmpty()) << notices.joinIntoString ("\n");
                    EXPECT_TRUE (holdsTheWholeShow (own));
                    EXPECT_EQ (103.0f, savedSpeed (own));
                    EXPECT_FALSE (CEngine::getInstance()->isChanged());
                    continue;
                }
                // A stop request keeps the whole show in the copy that the next open of the file offers.
                const auto stopped = main->getSessionEnd().keepAtStopRequest();
                EXPECT_EQ (CSessionEnd::Kept::keptInCopy, stopped.outcome) << stopped.report;
                const auto copy = CProjectFile::getAutoSaveFile (id, own);
                EXPECT_TRUE (stopped.report.contains (copy.getFullPathName())) << stopped.report;
                main = nullptr;
                EXPECT_TRUE (holdsTheWholeShow (copy));
                questions.clear();
                start (own);
                EXPECT_EQ (juce::StringArray ("Auto Saved Project Found"), questions);
            }
        }
}

TEST_F (DialogNames, AFixturesOnlyExportLeavesTheShowBoundToItsOwnFileAndChangedOrNotAsBefore)
{
    const std::pair<const char*, int> shows[] = {
        { "an unchanged show", 0 },
        { "a changed show", 1 },
        { "a new show", 2 },
    };
    for (const auto& [wayWhat, way] : ways)
        for (const auto& [showWhat, kind] : shows)
        {
            const auto what = juce::String (wayWhat) + ": " + showWhat;
            SCOPED_TRACE (what);
            beginRow (what);
            startShow (kind == 2 ? NameStep::saveNewShow : NameStep::exportFixtures);
            if (kind == 1)
                change (101.0f);
            const bool changed = CEngine::getInstance()->isChanged();
            EXPECT_EQ (kind != 0, changed);
            const auto fileBefore = main->getProjectFile();
            const auto titleBefore = window->getName();
            const auto settingBefore = CSettings::getInstance()->getValue ("project");
            const auto keptOwn = keep (rowFolder.getChildFile ("other.dmx"));
            ASSERT_TRUE (rowFolder.getChildFile ("venue").createDirectory());
            const auto target = rowFolder.getChildFile ("venue/rig.dmx");

            EXPECT_EQ (1, runThrough (way, NameStep::exportFixtures, target, true));

            EXPECT_TRUE (questions.isEmpty()) << questions.joinIntoString ("\n");
            EXPECT_TRUE (notices.isEmpty()) << notices.joinIntoString ("\n");
            // The dialog offers a file of its own beside the show's, not the show's own (a new show's in the folder
            // of the dialogs). JUCE gives kdialog only the folder of a file that is not there.
            const auto offered = rowFolder.getChildFile (kind == 2 ? "New project fixtures.dmx" : "other fixtures.dmx");
            if (way == Way::juceDialog && dialogs.size() == 1u)
            {
                EXPECT_EQ (offered.getFileName(), dialogs[0].start.getFileName());
                EXPECT_TRUE (kind == 2 || dialogs[0].start == offered) << dialogs[0].start.getFullPathName();
            }
            if (way == Way::zenity)
            {
                EXPECT_TRUE (desktopArguments.contains ("--filename=" + offered.getFileName())) << desktopArguments;
            }
            if (way == Way::kdialog && kind != 2)
            {
                EXPECT_TRUE (desktopArguments.contains (" " + rowFolder.getFullPathName() + " ")) << desktopArguments;
            }
            EXPECT_FALSE (desktopArguments.contains ("other.dmx")) << desktopArguments;
            EXPECT_TRUE (holdsFixturesOnly (target));
            EXPECT_EQ (kind == 1 ? 101.0f : 60.0f, savedSpeed (target));
            EXPECT_EQ (fileBefore.getFullPathName(), main->getProjectFile().getFullPathName());
            if (titled)
            {
                EXPECT_EQ (titleBefore, window->getName());
            }
            EXPECT_EQ (settingBefore, CSettings::getInstance()->getValue ("project"));
            EXPECT_EQ (changed, CEngine::getInstance()->isChanged());
            EXPECT_TRUE (untouched (keptOwn));

            int saveQuestions = 0;
            CSaveQuestion::setHandler ([&saveQuestions] { ++saveQuestions; return CSaveQuestion::cancel; });
            EXPECT_EQ (! changed, main->askToSave());
            EXPECT_EQ (changed ? 1 : 0, saveQuestions) << "Exit asks about a changed show only";
            if (kind != 1)
                continue;
            // A stop request keeps the changes in the copy of the show's own file.
            const auto id = CEngine::getInstance()->getProjectUniqueID();
            const auto stopped = main->getSessionEnd().keepAtStopRequest();
            EXPECT_EQ (CSessionEnd::Kept::keptInCopy, stopped.outcome) << stopped.report;
            EXPECT_TRUE (stopped.report.contains (fileBefore.getFullPathName())) << stopped.report;
            const auto copy = CProjectFile::getAutoSaveFile (id, fileBefore);
            EXPECT_EQ (copy, CAutoSavedCopies::find (fileBefore, id, copy).copy);
            EXPECT_TRUE (holdsTheWholeShow (copy));
        }
}

void PrintTo (const Road& road, std::ostream* os)
{
    *os << road.what;
}

std::string roadName (const ::testing::TestParamInfo<Road>& info)
{
    std::string name;
    for (const char* c = info.param.what; *c != 0; ++c)
        if (std::isalnum ((unsigned char) *c))
            name += *c;
    return name;
}

INSTANTIATE_TEST_SUITE_P (Roads, FileBinding, ::testing::ValuesIn (roads), roadName);
} // namespace
