/*
 * Runs one console session for each table row and judges how the session ended. prepareFiles lays
 * out the show's file, the backup folder and, for stalled-disk rows, a frozen folder. stage starts
 * the console in the row's starting state, and perform takes the row's ending one space-separated
 * step at a time. finish stops the console, and check compares the files on disk and the console's
 * error output with what the row expects. Steps share the console, the window, dialog and box
 * handles, the highest count of "Saving ..." boxes and an inotify descriptor; problems collect in
 * one list and are reported as a single failure with the leftovers described.
 */
#include "SessionEndTable.h"

#include "CProjectFile.h"
#include "CProjectHeader.h"
#include "CSettingsFile.h"
#include "DemoShowCopy.h"
#include "LargeDemoShow.h"
#include "PollUntil.h"
#include "ProcessStatus.h"
#include "TestData.h"
#include "TestHelpers.h"

#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace
{
// Titles the steps look for: the offer of an auto-saved copy when a show opens, the save question,
// the box shown while a write waits, and the question about text typed and not taken.
const char* const offerTitle = "Auto Saved Project Found";
const char* const saveQuestionTitle = "Tavlo DMX";
const char* const savingBoxTitle = "Saving ...";
const char* const codePageQuestionTitle = "Unsaved Text";
// The line typed into a new controller's script (step code) or the first profile's text (step profile): only
// digits and signs, which any layout types.
const char* const typedLine = "24680 + 13579";
// Window positions of the demo show's main window (1160 by 780): the settings list's Profiles and Controllers
// rows, the page's "+" and its code editor.
constexpr int settingsListX = 110, profilesRowY = 144, controllersRowY = 174, plusX = 1092, plusY = 111, editorX = 690,
              editorY = 334;
// The BPM field of the default show's main window (the same size), and the speed typed into it (step change).
constexpr int speedFieldX = 1027, speedFieldY = 42;
// Must differ from the default show's own speed, which noteTheShowBefore asserts; holdsTheChange
// then takes this exact value as the sign of the change in a default-show row.
constexpr int typedSpeed = 123;

// Maps a step token to its signal, for example "HUP" to SIGHUP, and any other token such as "Exit"
// to 0; no signal has the number 0, so perform uses 0 to fall through to its other steps.
int signalNamed (const juce::String& name)
{
    return name == "TERM" ? SIGTERM : name == "INT" ? SIGINT : name == "QUIT" ? SIGQUIT : name == "HUP" ? SIGHUP
         : name == "KILL" ? SIGKILL : 0;
}

// Another file's copy of the same show, older than the show's file: no open of that file offers it, and
// nothing the session does with this file may remove it.
juce::String bystanderText (const juce::String& projectUniqueID, const juce::File& madeFor)
{
    // The header names madeFor, not the show's file, as the file it was auto-saved from, while it
    // keeps the show's unique id: a copy that matches by id and belongs to another file.
    auto* head = new juce::DynamicObject();
    // The var takes a reference to the object, which keeps it alive while the properties are set
    // and until JSON::toString has run.
    const juce::var keep (head);
    head->setProperty ("cookie", CProjectHeader::cookie);
    head->setProperty ("version", CProjectHeader::currentVersion);
    head->setProperty ("autoSavedFrom", madeFor.getFullPathName());
    head->setProperty ("projectName", "another file's show");
    head->setProperty ("projectUniqueID", projectUniqueID);
    return juce::JSON::toString (keep);
}

bool imagesDiffer (const juce::Image& a, const juce::Image& b)
{
    // When either image is invalid they differ only if exactly one of them is; two valid images of
    // different sizes count as not differing.
    if (! a.isValid() || ! b.isValid() || a.getBounds() != b.getBounds())
        return a.isValid() != b.isValid();
    // Up to 16 differing pixels count as the same image; the 17th differing pixel returns true at
    // once, so a large picture is not walked to its end.
    int differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y) && ++differing > 16)
                return true;
    return false;
}

// A fixtures-only export: the show's fixtures without its cue lists.
bool holdsFixturesOnly (const juce::File& file)
{
    juce::var project;
    // A file that cannot be read or parsed counts as no export; an export needs the fixtures and
    // must lack the cue lists.
    return CProjectFile::read (file, project).wasOk() && project.hasProperty ("fixtures") && ! project.hasProperty ("cuelists");
}

// A copy renamed keeps its time: only a copy written anew has a time that none had before.
juce::String copyKey (const ShowOnDisk::Copy& copy)
{
    // startConsole records these keys before each session and check looks them up, so only a copy
    // written during the row's own session must be named on the error output.
    return juce::String (copy.writtenNs);
}

juce::String exitText (ConsoleProcess& console)
{
    // A process held in a write to a frozen disk can keep its id after its first thread ends; this
    // tells that case apart from a console still at work.
    if (console.isRunning())
        return ProcessStatus::hasMainThreadEnded (console.getPID()) ? "ending, its first thread gone" : "still running";
    // The code treats a process that did not exit normally as having a negated signal number for
    // its exit code, so an exit code of -9 reads "killed by signal 9".
    return console.exitedNormally() ? "exit status " + juce::String (console.getExitCode())
                                    : "killed by signal " + juce::String (-console.getExitCode());
}
} // namespace

// Lets GoogleTest print a row in its messages as its name followed by the ending's steps in
// brackets.
void PrintTo (const SessionEndRow& row, std::ostream* out)
{
    *out << row.name << " [" << row.ending << "]";
}

void SessionEndTable::SetUp()
{
    // The shared connection is needed by every row; a missing display fails the row instead of
    // skipping it.
    ASSERT_TRUE (sharedScreen.isOpen()) << "no X display: run through CTest, which starts a virtual X server";
    if (! XDisplayClient::hasInputTool())
        GTEST_SKIP() << "xdotool is not installed";
    // Stalled-disk rows need a frozen folder that can be mounted; any reason given for it being
    // unavailable skips the row, while healthy rows run anyway.
    if (GetParam().disk != SessionEndRow::Disk::healthy)
    {
        const auto why = FrozenFolder::whyUnavailable();
        if (why.isNotEmpty())
            GTEST_SKIP() << "a stalled disk cannot be made here: " << why;
    }
    home = TestHelpers::makeTemporaryFolder ("end");
    ASSERT_TRUE (home.isDirectory());
    // The display named at the start is kept so that leaveOwnDisplay can point DISPLAY back at it
    // after a row's own server stops.
    if (const auto* named = std::getenv ("DISPLAY"))
        sharedDisplay = named;
}

void SessionEndTable::TearDown()
{
    // The inotify descriptor from a "watch" step is closed and marked as -1, so a later close does
    // not reach another descriptor.
    if (renames >= 0)
        ::close (renames);
    renames = -1;
    // A console that writes to a frozen disk cannot end before it thaws.
    if (stalledDisk != nullptr)
        stalledDisk->thaw();
    // A dialog a failed row left up is cancelled, so that the stand-in ends.
    if (desktop != nullptr)
    {
        desktop->cancel();
        desktop->release();
    }
    // The console goes before the row's own X server stops and before the disk and the home folder
    // are removed.
    console = nullptr;
    leaveOwnDisplay();
    stalledDisk = nullptr;
    if (home.isDirectory())
        home.deleteRecursively();
}

void SessionEndTable::run()
{
    const auto& row = GetParam();
    ASSERT_NO_FATAL_FAILURE (prepareFiles());
    // A "display" step stops the X server under the console, so the row's own server must be up
    // before stage starts the console on it.
    if (juce::StringArray::fromTokens (row.ending, " ", "").contains ("display"))
    {
        ASSERT_NO_FATAL_FAILURE (useOwnDisplay());
    }
    if (juce::String (row.ending).contains ("ExportFixtures") || juce::String (row.ending).contains ("ExportAsAnotherShow"))
    {
        ASSERT_NO_FATAL_FAILURE (useDesktopDialog());
    }
    ASSERT_NO_FATAL_FAILURE (stage());
    // A fatal failure in a step returns from run at once, leaving finish and check undone;
    // TearDown still thaws the disk and removes the folder.
    for (const auto& step : juce::StringArray::fromTokens (row.ending, " ", ""))
        ASSERT_NO_FATAL_FAILURE (perform (step)) << "at step \"" << step << "\" of " << row.name << "\n" << console->getLog();
    finish();
    check();
}

void SessionEndTable::prepareFiles()
{
    const auto& row = GetParam();
    // The backup folder must exist before a backup-folder disk is mounted over it and before
    // writeBystander puts its file into it.
    backup = home.getChildFile (".config/TavloDMX/backup");
    ASSERT_TRUE (backup.createDirectory());
    if (row.ending != nullptr && juce::String (row.ending).contains ("Desktop"))
    {
        desktop = std::make_unique<DesktopFileDialogs> (home.getChildFile ("desktop"), DesktopFileDialogs::Tools::zenityAlone);
        ASSERT_TRUE (desktop->holdOpen());
        // A show of its own, which an answer taken would open, or write over.
        ASSERT_TRUE (home.getChildFile ("chosen").createDirectory());
        answered = DemoShowCopy::write (home.getChildFile ("chosen"));
        answeredBytes = TestData::bytesOf (answered);
    }
    auto showFolder = home.getChildFile ("show");
    // A stalled show folder is a separate mount point named "disk" that the show is written into,
    // while a stalled backup folder has its image mounted over the backup folder itself.
    if (row.disk == SessionEndRow::Disk::showFolderStalls)
    {
        showFolder = home.getChildFile ("disk");
        stalledDisk = std::make_unique<FrozenFolder> (home.getChildFile ("disk.img"), showFolder);
    }
    else if (row.disk == SessionEndRow::Disk::backupFolderStalls)
    {
        stalledDisk = std::make_unique<FrozenFolder> (home.getChildFile ("backup.img"), backup);
    }
    if (stalledDisk != nullptr)
    {
        const auto mounted = stalledDisk->mount();
        ASSERT_TRUE (mounted.wasOk()) << mounted.getErrorMessage();
    }
    ASSERT_TRUE (showFolder.createDirectory());
    // The default show does not exist yet: the console's first start writes it, and its state
    // before the change is noted in stage.
    if (row.start == SessionEndRow::Start::defaultShow)
    {
        // Written by the console's first start (stage).
        showFile = openedFile = home.getChildFile (".config/TavloDMX/default.dmx");
        ASSERT_FALSE (showFile.exists());
        writeBystander();
        return;
    }
    showFile = openedFile = row.largeShow ? LargeDemoShow::write (showFolder) : DemoShowCopy::write (showFolder);
    ASSERT_TRUE (showFile.existsAsFile());
    // The show whose changes are kept lies in "stick", while the opened file stays at home; stage
    // moves the stick folder to "stick-unplugged" and finish moves it back.
    if (row.start == SessionEndRow::Start::movedCopy || row.start == SessionEndRow::Start::handMadeMovedCopy)
    {
        // The show whose changes are kept lies on a stick; the file opened is another copy of it at home.
        ASSERT_TRUE (home.getChildFile ("stick").createDirectory());
        showFile = DemoShowCopy::write (home.getChildFile ("stick"));
        ASSERT_TRUE (showFile.existsAsFile());
        unplugged = home.getChildFile ("stick-unplugged");
    }
    juce::Array<juce::File> showFiles { showFile };
    showFiles.addIfNotAlreadyThere (openedFile);
    // For shows that hold no id, each file loses the text from "\n  \"projectUniqueID\"" up to and
    // including the next comma, so "…,\n  \"projectUniqueID\": \"x\",\n…" keeps its first comma
    // and loses the id line; the asserts prove the line was there and is gone.
    if (showHoldsNoID())
        for (const auto& file : showFiles)
        {
            // The same bytes in both files: a show moved is a file moved.
            const auto text = file.loadFileAsString();
            const auto idLine = text.fromFirstOccurrenceOf ("\n  \"projectUniqueID\"", true, false).upToFirstOccurrenceOf (",", true, false);
            ASSERT_TRUE (idLine.isNotEmpty());
            ASSERT_TRUE (file.replaceWithText (text.replaceFirstOccurrenceOf (idLine, "")));
            ASSERT_TRUE (ShowOnDisk::idOf (file).isEmpty());
        }
    // Noted after any id is stripped, so showBytes are the bytes the console opens.
    ASSERT_NO_FATAL_FAILURE (noteTheShowBefore());
    writeBystander();
}

void SessionEndTable::noteTheShowBefore()
{
    const auto& row = GetParam();
    // check compares the file's bytes with these to tell whether the session wrote the show's
    // file.
    showBytes = TestData::bytesOf (showFile);
    // The large show is the same in every row: read once.
    static int cuesInTheLargeShow = -1;
    if (row.largeShow && cuesInTheLargeShow < 0)
        cuesInTheLargeShow = ShowOnDisk::countCues (showFile);
    cuesBefore = row.largeShow ? cuesInTheLargeShow : ShowOnDisk::countCues (showFile);
    if (row.start == SessionEndRow::Start::defaultShow)
    {
        // A default show that already had the typed speed could not show the change.
        ASSERT_NE (typedSpeed, ShowOnDisk::speedOf (showFile));
    }
    else
    {
        // Other rows add a cue, so the show must already hold cues to count from.
        ASSERT_GT (cuesBefore, 0);
    }
}

void SessionEndTable::writeBystander()
{
    // A fixed name in the backup folder; check demands that these bytes are still there after the
    // session.
    bystander = backup.getChildFile ("00000000000000000000000000000000.dmx");
    ASSERT_TRUE (bystander.replaceWithText (bystanderText (ShowOnDisk::idOf (showFile),
                                                           home.getChildFile ("elsewhere/show.dmx"))));
    // Two hours in the past, so this copy is older than the show's file.
    ASSERT_TRUE (bystander.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (2)));
    bystanderBytes = TestData::bytesOf (bystander);
}

void SessionEndTable::useOwnDisplay()
{
    // The console, its questions and the operator's keys (xdotool) all go to the server named in DISPLAY.
    ownServer = std::make_unique<OwnXServer>();
    ASSERT_TRUE (ownServer->start()) << "no X server of the test's own could be started (Xvfb)";
    // The console and xdotool read DISPLAY when they start, so it is set before stage starts the
    // console.
    setenv ("DISPLAY", ownServer->getName().toRawUTF8(), 1);
    ownScreen = std::make_unique<XDisplayClient>();
    ASSERT_TRUE (ownScreen->isOpen());
}

void SessionEndTable::leaveOwnDisplay()
{
    // The test's own connection goes first: Xlib ends a program whose server goes away under it.
    ownScreen = nullptr;
    if (ownServer != nullptr)
        ownServer->stop();
    // Restores the shared display for later starts, such as offeredAtNextOpen's fresh console.
    if (ownServer != nullptr)
        setenv ("DISPLAY", sharedDisplay.toRawUTF8(), 1);
}

void SessionEndTable::useDesktopDialog()
{
    const auto folder = home.getChildFile ("desktop");
    ASSERT_TRUE (folder.createDirectory());
    desktop = std::make_unique<DesktopFileDialogs> (folder, DesktopFileDialogs::Tools::zenityAlone);
    // The folder of the fixtures-only export is made here, since the console only writes the file.
    fixturesExport = home.getChildFile ("venue/rig.dmx");
    ASSERT_TRUE (fixturesExport.getParentDirectory().createDirectory());
}

void SessionEndTable::noteTheTitle()
{
    // The console names its window before it queues the write, so the title is read once the file is written.
    const auto title = window != 0 ? screen().getTitle (window) : juce::String();
    // The window must stay titled after the file the console was started with, not after the
    // export's file.
    if (title != titleOf (consoleFile))
        faults.add ("after the fixtures-only export the window is titled \"" + title + "\", not after the show's own file");
}

void SessionEndTable::stage()
{
    const auto& row = GetParam();
    switch (row.start)
    {
        // An unchanged start only waits for the main window; the change, if any, comes from the
        // steps.
        case SessionEndRow::Start::unchanged:
            ASSERT_NO_FATAL_FAILURE (startConsole (openedFile, row.streams));
            ASSERT_NE (0u, mainWindow());
            break;
        case SessionEndRow::Start::changed:
        case SessionEndRow::Start::handMade:
            ASSERT_NO_FATAL_FAILURE (startConsole (openedFile, row.streams));
            ASSERT_NO_FATAL_FAILURE (change());
            break;
        // Started without naming a file, so the console opens and writes its default show; its
        // state can be noted only once that file exists.
        case SessionEndRow::Start::defaultShow:
            ASSERT_NO_FATAL_FAILURE (startConsole (openedFile, row.streams, false));
            ASSERT_NE (0u, mainWindow()) << console->getLog();
            ASSERT_TRUE (showFile.existsAsFile()) << "the first start wrote no default show";
            ASSERT_TRUE (ShowOnDisk::idOf (showFile).isEmpty()) << "the default show holds an id";
            ASSERT_NO_FATAL_FAILURE (noteTheShowBefore());
            ASSERT_NO_FATAL_FAILURE (change());
            break;
        // An earlier session leaves a copy, and this session's open of the show must offer it
        // before any step runs.
        case SessionEndRow::Start::offered:
            ASSERT_NO_FATAL_FAILURE (leaveACopyInASessionBefore (showFile));
            ASSERT_NO_FATAL_FAILURE (startConsole (openedFile, row.streams));
            ASSERT_NO_FATAL_FAILURE (waitForDialog (offerTitle));
            break;
        // The stick folder is moved away after the earlier session's copy is left, so the copy
        // names a file that is no longer there when this session opens the copy at home.
        case SessionEndRow::Start::movedCopy:
        case SessionEndRow::Start::handMadeMovedCopy:
            ASSERT_NO_FATAL_FAILURE (leaveACopyInASessionBefore (showFile));
            ASSERT_TRUE (showFile.getParentDirectory().moveFileTo (unplugged));
            ASSERT_NO_FATAL_FAILURE (startConsole (openedFile, row.streams));
            ASSERT_NO_FATAL_FAILURE (waitForDialog (offerTitle));
            break;
        // No wait for the window: steps such as "read" act while the show is still opening.
        case SessionEndRow::Start::opening:
            ASSERT_NO_FATAL_FAILURE (startConsole (openedFile, row.streams));
            break;
    }
}

void SessionEndTable::leaveACopyInASessionBefore (const juce::File& file)
{
    ASSERT_NO_FATAL_FAILURE (startConsole (file));
    ASSERT_NO_FATAL_FAILURE (change());
    // SIGTERM must leave exactly one copy offered for the file, holding the change, or the row's
    // start state is not reached.
    ASSERT_EQ (0, kill (console->getPID(), SIGTERM));
    ASSERT_TRUE (console->waitForExit (TestDeadline::hangMs)) << console->getLog();
    const auto copies = ShowOnDisk::copiesOfferedFor (file, backup);
    ASSERT_EQ (1, copies.size()) << "the session before this row's, stopped with SIGTERM, left no copy to offer\n"
                                 << console->getLog() << describeLeftovers();
    ASSERT_TRUE (holdsTheChange (copies[0].file)) << copies[0].describe();
    // Dropping the earlier session's process lets the row's own startConsole set up a fresh one.
    console = nullptr;
}

void SessionEndTable::startConsole (const juce::File& file, ConsoleProcess::Streams streams, bool namingTheFile)
{
    // Keys of copies that exist before this session, so check asks only copies written in this
    // session to be named on the error output.
    copiesBeforeSession.clear();
    for (const auto& copy : ShowOnDisk::copiesIn (backup))
        copiesBeforeSession.add (copyKey (copy));
    console = std::make_unique<ConsoleProcess> (home);
    console->setHangUpIgnored (GetParam().startedUnderNohup);
    console->setStreams (streams);
    if (desktop != nullptr)
    {
        console->setEnvironment ("PATH", desktop->getPath().toStdString());
        console->setEnvironment ("KDE_FULL_SESSION", std::nullopt);
    }
    ASSERT_TRUE (console->start (namingTheFile ? juce::StringArray (file.getFullPathName()) : juce::StringArray()));
    // mainWindow and noteTheTitle expect the window to be titled after this file.
    consoleFile = file;
    // Handles from an earlier process belong to windows that are gone.
    window = dialog = box = 0;
}

void SessionEndTable::change()
{
    ASSERT_NE (0u, mainWindow()) << console->getLog();
    if (GetParam().start == SessionEndRow::Start::defaultShow)
    {
        // The default show has no cue list to add a cue to.
        ASSERT_TRUE (screen().click (window, speedFieldX, speedFieldY) && screen().pressKeys (window, "ctrl+a")
                     && screen().typeText (window, juce::String (typedSpeed)) && screen().pressKeys (window, "Return"));
        return;
    }
    // Inserts a cue after the question is confirmed with Return; waiting until the question is
    // unmapped makes sure the cue is in before the next step.
    ASSERT_TRUE (screen().pressKeys (window, "ctrl+r"));
    const auto question = screen().waitForWindowTitled (console->getPID(), "Add new empty cue?", TestDeadline::hangMs);
    ASSERT_NE (0u, question) << "Insert new cue did not ask\n" << console->getLog();
    ASSERT_TRUE (screen().pressKeys (question, "Return") && screen().waitUntilUnmapped (question, TestDeadline::hangMs));
}

bool SessionEndTable::holdsTheChange (const juce::File& show) const
{
    if (GetParam().start == SessionEndRow::Start::defaultShow)
        return ShowOnDisk::speedOf (show) == typedSpeed;
    // Exactly one cue more than before counts as the change, for example 12 cues before and 13 in
    // the file.
    return ShowOnDisk::countCues (show) == cuesBefore + 1;
}

bool SessionEndTable::showHoldsNoID() const
{
    const auto start = GetParam().start;
    // These shows carry no unique id: the default show as written, and the hand-made shows, which
    // prepareFiles stripped.
    return start == SessionEndRow::Start::defaultShow || start == SessionEndRow::Start::handMade
           || start == SessionEndRow::Start::handMadeMovedCopy;
}

XDisplayClient::WindowID SessionEndTable::findWindow (const juce::String& title)
{
    // Returns the first window of the console with this exact title, without waiting; 0 when none
    // is up.
    for (const auto w : screen().windowsOf (console->getPID()))
        if (screen().getTitle (w) == title)
            return w;
    return 0;
}

XDisplayClient::WindowID SessionEndTable::mainWindow()
{
    // Looked up again when it has gone: the console may replace its first window while it opens the show.
    if (window == 0 || ! screen().isMapped (window))
        window = screen().waitForWindowTitled (console->getPID(), titleOf (consoleFile), TestDeadline::hangMs);
    return window;
}

juce::String SessionEndTable::titleOf (const juce::File& file) const
{
    // The file's name without its extension, then " - " and the product's name: "rig.dmx" gives
    // "rig - " followed by that name.
    return file.getFileNameWithoutExtension() + " - TavloDMX";
}

void SessionEndTable::waitForDialog (const juce::String& title)
{
    XDisplayClient::WindowID found = 0;
    // Stops early when the console ends, so a crash is reported at once with how the process ended
    // instead of after a full hang.
    const bool seen = waitFor ([&] { return (found = findWindow (title)) != 0 || ! console->isRunning(); });
    ASSERT_TRUE (seen && found != 0) << "no window \"" << title << "\" came up (" << exitText (*console) << ")\n"
                                     << console->getLog();
    dialog = found;
}

bool SessionEndTable::waitFor (const std::function<bool()>& condition)
{
    // Every look taken during a wait also counts the boxes, so mostBoxes sees two boxes up at once
    // even while the wait is for something else.
    return pollUntil ([&]
    {
        countBoxes();
        return condition();
    });
}

void SessionEndTable::countBoxes()
{
    // A console that has ended has no windows to count.
    if (console == nullptr || ! console->isRunning())
        return;
    int boxes = 0;
    for (const auto w : screen().windowsOf (console->getPID()))
        if (screen().getTitle (w) == savingBoxTitle)
            ++boxes;
    mostBoxes = juce::jmax (mostBoxes, boxes);
}

void SessionEndTable::request (int signalNumber)
{
    // A console that has ended keeps its process id until it is waited for: the signal can reach no other.
    if (! console->isRunning())
        return;
    // requestWasTaken counts any output that comes after this length as the console taking the
    // request.
    logLengthAtRequest = console->getLog().length();
    kill (console->getPID(), signalNumber);
}

bool SessionEndTable::requestWasTaken()
{
    // Any of four signs counts as the request being taken: the console ended or is ending, it
    // wrote to its error output, a second box came up, or the noted box changed or went away.
    if (! console->isRunning() || ProcessStatus::hasMainThreadEnded (console->getPID()))
        return true;
    if (console->getLog().length() > logLengthAtRequest)
        return true;
    int boxes = 0;
    for (const auto w : screen().windowsOf (console->getPID()))
        if (screen().getTitle (w) == savingBoxTitle)
            ++boxes;
    if (boxes > 1)
        return true;
    // Compared with the box's picture noted once it had settled in the "box" step; without a box
    // noted, only the other signs count.
    return box != 0 && (! screen().isMapped (box) || imagesDiffer (screen().grab (box), boxAsSeen));
}

void SessionEndTable::perform (const juce::String& step)
{
    steps.add (step);
    const auto& row = GetParam();
    // A signal name sends that signal to the console and waits for nothing.
    if (const int number = signalNamed (step))
    {
        request (number);
    }
    else if (step.endsWith ("ms"))
    {
        // A step such as "250ms" sleeps that many milliseconds between the steps on either side of
        // it.
        juce::Thread::sleep (step.dropLastCharacters (2).getIntValue());
    }
    else if (step == "close")
    {
        ASSERT_NE (0u, mainWindow());
        // The window manager's close request; the next steps say what must come of it.
        ASSERT_TRUE (screen().requestClose (window));
    }
    else if (step == "Exit" || step == "New" || step == "Open")
    {
        ASSERT_NE (0u, mainWindow());
        // Each of these steps brings up the save question before anything else happens, so the
        // step waits for it.
        if (step == "Exit")
            ASSERT_TRUE (screen().requestClose (window));
        else
            ASSERT_TRUE (screen().pressKeys (window, step == "New" ? "ctrl+n" : "ctrl+o"));
        ASSERT_NO_FATAL_FAILURE (waitForDialog (saveQuestionTitle));
    }
    else if (step == "OpenDialog" || step == "Export")
    {
        ASSERT_NE (0u, mainWindow());
        // Export and OpenDialog wait for the console's own file dialogs by their titles.
        ASSERT_TRUE (screen().pressKeys (window, step == "Export" ? "ctrl+alt+s" : "ctrl+o"));
        ASSERT_NO_FATAL_FAILURE (waitForDialog (step == "Export" ? "Save Project..." : "Open Project..."));
    }
    else if (step == "DesktopOpen" || step == "DesktopExport")
    {
        ASSERT_NE (nullptr, desktop) << "the row's desktop was not made";
        ASSERT_NE (0u, mainWindow());
        const auto before = desktop->runs().size();
        ASSERT_TRUE (screen().pressKeys (window, step == "DesktopExport" ? "ctrl+alt+s" : "ctrl+o"));
        ASSERT_TRUE (waitFor ([&] { return desktop->runs().size() > before || ! console->isRunning(); }) && console->isRunning())
            << "the desktop's dialog did not come up (" << exitText (*console) << ")";
    }
    else if (step == "answer")
    {
        ASSERT_NE (nullptr, desktop) << "the row's desktop was not made";
        // Answering is taken as happening once the tool's runs have ended; a run still going while
        // the console is gone means the tool outlived the console.
        waitFor ([this] { return desktop->runsStillRunning().isEmpty(); });
        // Seen now: the answer lets the tool end.
        if (const auto left = desktop->runsStillRunning(); ! left.isEmpty() && ! console->isRunning())
            faults.add ("the desktop's dialog tool outlived the console (process " + left.joinIntoString (", ") + ")");
        // The answer names the show of its own from prepareFiles, which check then demands stay
        // untouched.
        desktop->answer (answered.getFullPathName().toStdString());
        desktop->release();
    }
    else if (step == "y" || step == "n" || step == "Escape" || step == "Return")
    {
        // These keys answer the dialog found last, which must then close; the dialog handle is
        // cleared so that the next key step finds its own dialog.
        ASSERT_NE (0u, dialog);
        ASSERT_TRUE (screen().pressKeys (dialog, step));
        ASSERT_TRUE (waitFor ([this] { return ! screen().isMapped (dialog); })) << "the answer did not close the window";
        dialog = 0;
    }
    else if (step == "save")
    {
        ASSERT_NE (0u, mainWindow());
        // Only the keys are pressed; a later step says whether the write happened or stalled.
        ASSERT_TRUE (screen().pressKeys (window, "ctrl+s"));
    }
    else if (step == "saving" || step == "copying")
    {
        // The write shows as its temporary; it may also have ended before a look found it.
        const auto folder = step == "saving" ? openedFile.getParentDirectory() : backup;
        const auto before = ShowOnDisk::copiesIn (backup).size();
        const auto fileBefore = openedFile.getLastModificationTime();
        const bool seen = waitFor ([&]
        {
            return ! ShowOnDisk::temporariesBelow (folder).isEmpty() || ! console->isRunning()
                   || (step == "saving" ? openedFile.getLastModificationTime() != fileBefore
                                        : ShowOnDisk::copiesIn (backup).size() != before);
        });
        ASSERT_TRUE (seen) << "no write began";
    }
    else if (step == "read")
    {
        const auto size = openedFile.getSize();
        // Read bytes count every read the process makes, so the show's size is a lower bound; the
        // show's window must not be up yet, or the request came too late to hit the open.
        ASSERT_TRUE (waitFor ([&] { return ! console->isRunning() || ProcessStatus::getBytesRead (console->getPID()) >= size; }));
        ASSERT_EQ (0u, findWindow (titleOf (openedFile))) << "the show had opened before the request: the row's state was not reached";
    }
    else if (step == "freeze")
    {
        ASSERT_TRUE (stalledDisk != nullptr && stalledDisk->freeze());
    }
    else if (step == "thaw")
    {
        ASSERT_TRUE (stalledDisk != nullptr);
        // Noted before the thaw: only an end while the disk is frozen lets check forgive
        // temporaries on that disk.
        noteAnEndWhileFrozen();
        ASSERT_TRUE (stalledDisk->thaw());
    }
    else if (step == "box")
    {
        XDisplayClient::WindowID found = 0;
        waitFor ([&] { return (found = findWindow (savingBoxTitle)) != 0 || ! console->isRunning()
                              || ProcessStatus::hasMainThreadEnded (console->getPID()); });
        // A missing box is recorded and the step ends, so the row still reaches finish and check
        // and reports everything else.
        if (found == 0)
        {
            faults.add ("no \"Saving ...\" box came up while the disk stalled (the console " + exitText (*console) + ")");
            return;
        }
        box = dialog = found;
        // As the operator reads it once painted: two looks a moment apart agree.
        juce::Image last;
        waitFor ([&]
        {
            const auto now = screen().grab (box);
            const bool settled = now.isValid() && last.isValid() && ! imagesDiffer (now, last);
            last = now;
            return settled || ! console->isRunning();
        });
        boxAsSeen = last;
    }
    else if (step == "taken")
    {
        // Recorded rather than asserted, so the row still runs to its end.
        if (! waitFor ([this] { return requestWasTaken(); }))
            faults.add ("nothing showed that the stop request during the wait was taken: the box stayed as it "
                        "was, no line on the error output, the console did not end");
    }
    else if (step == "gone")
    {
        // The console counts as gone once its first thread has ended, even while its other threads
        // are held by the frozen disk.
        if (! waitFor ([this] { return ! console->isRunning() || ProcessStatus::hasMainThreadEnded (console->getPID()); }))
            faults.add ("a further request once the wait was visible did not end the console while the disk stalled");
    }
    else if (step == "written")
    {
        // The save must reach the show's healthy disk while the backup folder is still frozen.
        if (! waitFor ([this] { return holdsTheChange (showFile); }))
            faults.add ("the show's file was not written while the backup folder stalled: the save waited for "
                        "the auto-saved copy");
    }
    else if (step == "display")
    {
        // Stops the row's own X server under the running console.
        leaveOwnDisplay();
    }
    else if (step == "code")
    {
        ASSERT_NE (0u, mainWindow());
        // F12, the Controllers row and "+" add a controller; its Data Entry box is confirmed with
        // Return, then ctrl+End and Return open a new last line in the editor and the line is
        // typed.
        ASSERT_TRUE (screen().pressKeys (window, "F12") && screen().click (window, settingsListX, controllersRowY)
                     && screen().click (window, plusX, plusY));
        ASSERT_NO_FATAL_FAILURE (waitForDialog ("Data Entry"));
        ASSERT_TRUE (screen().pressKeys (dialog, "Return"));
        ASSERT_TRUE (waitFor ([this] { return ! screen().isMapped (dialog); }));
        dialog = 0;
        ASSERT_TRUE (screen().click (window, editorX, editorY) && screen().pressKeys (window, "ctrl+End Return")
                     && screen().typeText (window, typedLine));
    }
    else if (step == "profile")
    {
        ASSERT_NE (0u, mainWindow());
        // Like the code step but on the first profile, which needs no dialog: the text is typed
        // into its editor and not taken.
        ASSERT_TRUE (screen().pressKeys (window, "F12") && screen().click (window, settingsListX, profilesRowY)
                     && screen().click (window, editorX, editorY) && screen().pressKeys (window, "ctrl+End Return")
                     && screen().typeText (window, typedLine));
    }
    else if (step == "ExportFixtures" || step == "ExportFixturesOwn")
    {
        ASSERT_NE (nullptr, desktop);
        ASSERT_NE (0u, mainWindow());
        const bool ownFile = step == "ExportFixturesOwn";
        desktop->answer ((ownFile ? showFile : fixturesExport).getFullPathName().toStdString());
        const auto runsBefore = desktop->runs().size();
        ASSERT_TRUE (screen().pressKeys (window, "ctrl+shift+s"));
        ASSERT_TRUE (waitFor ([&] { return desktop->runs().size() > runsBefore || ! console->isRunning(); }))
            << "the export showed no dialog";
        if (ownFile)
        {
            ASSERT_NO_FATAL_FAILURE (waitForDialog ("Export only fixtures and settings?"));
            desktop->cancel();
        }
        else
        {
            // Only an export to the other file is written at once; the title is noted after the
            // write.
            ASSERT_TRUE (waitFor ([this] { return holdsFixturesOnly (fixturesExport) || ! console->isRunning(); }))
                << "the export was not written";
            noteTheTitle();
        }
    }
    else if (step == "ExportAsAnotherShow")
    {
        ASSERT_NE (nullptr, desktop);
        ASSERT_NE (0u, mainWindow());
        // A show of its own beside the show's file, with another id; check demands that its bytes
        // stay as they are.
        anotherShow = showFile.getSiblingFile ("rescue.dmx");
        ASSERT_TRUE (anotherShow.replaceWithText (bystanderText ("22222222222222222222222222222222", anotherShow)));
        anotherShowBytes = TestData::bytesOf (anotherShow);
        // The answer lacks the extension, so the console must add it and ask before replacing
        // rescue.dmx.
        desktop->answer (showFile.getSiblingFile ("rescue").getFullPathName().toStdString());
        ASSERT_TRUE (screen().pressKeys (window, "ctrl+alt+s"));
        ASSERT_NO_FATAL_FAILURE (waitForDialog (CProjectFile::replaceTitle));
    }
    else if (step == "exported")
    {
        ASSERT_TRUE (waitFor ([this] { return holdsFixturesOnly (showFile) || ! console->isRunning(); }))
            << "the export onto the show's own file was not written";
        noteTheTitle();
    }
    else if (step == "ExitCode")
    {
        ASSERT_NE (0u, mainWindow());
        // With text typed and not taken, closing asks about that text first.
        ASSERT_TRUE (screen().requestClose (window));
        ASSERT_NO_FATAL_FAILURE (waitForDialog (codePageQuestionTitle));
    }
    else if (step == "watch")
    {
        // Non-blocking, and watching only renames into the backup folder, so "landed" sees the
        // moment a copy or text file is put in place.
        renames = ::inotify_init1 (IN_CLOEXEC | IN_NONBLOCK);
        ASSERT_GE (renames, 0);
        ASSERT_GE (::inotify_add_watch (renames, backup.getFullPathName().toRawUTF8(), IN_MOVED_TO), 0);
    }
    else if (step == "landed" || step == "textLanded")
    {
        ASSERT_GE (renames, 0) << step << " before watch";
        const auto extension = step == "landed" ? ".dmx" : ".txt";
        // Blocks in poll, so that the next step follows the rename at once.
        bool heard = false;
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) TestDeadline::hangMs;
        // Each poll waits up to 100 ms; the loop keeps going until a rename with the extension is
        // heard or the hang time runs out.
        while (! heard && juce::Time::getMillisecondCounter() < end)
        {
            pollfd watched { renames, POLLIN, 0 };
            if (::poll (&watched, 1, 100) <= 0)
                continue;
            // Aligned for inotify_event, since the events are read straight out of this buffer.
            alignas (inotify_event) char events[4096];
            const auto length = ::read (renames, events, sizeof (events));
            for (ssize_t at = 0; at < length;)
            {
                const auto* event = reinterpret_cast<const inotify_event*> (events + at);
                if (event->len > 0 && juce::String (event->name).endsWith (extension))
                    heard = true;
                // Each event is its fixed header followed by len bytes of name, so the next event
                // starts after both.
                at += (ssize_t) sizeof (inotify_event) + event->len;
            }
        }
        ASSERT_TRUE (heard) << "no " << extension << " file was renamed into the backup folder";
    }
    else
    {
        // A token none of the steps know fails the row and names it.
        FAIL() << "unknown step \"" << step << "\" in row " << row.name;
    }
}

void SessionEndTable::finish()
{
    // A console that ignores SIGHUP, as nohup leaves it, and was sent nothing else, is then stopped as a user
    // would stop it: with SIGTERM.
    const auto requests = juce::StringArray::fromTokens (GetParam().ending, " ", "");
    // Only rows whose sole requests were hang-ups get the extra SIGTERM, and only when the process
    // really ignores SIGHUP.
    const bool onlyHangUps = requests.contains ("HUP") && ! requests.contains ("TERM") && ! requests.contains ("INT");
    if (GetParam().startedUnderNohup && onlyHangUps && console->isRunning()
        && ProcessStatus::ignoresSignal (console->getPID(), SIGHUP))
    {
        steps.add ("(SIGHUP ignored) TERM");
        request (SIGTERM);
    }
    // Waits as long as a hang takes; a console still up is recorded and the row goes on.
    if (! waitFor ([this] { return ! console->isRunning(); }))
        faults.add ("the console did not end");
    // A disk still frozen is thawed here after its end is noted, and the console is waited for
    // again, since its writes may hold it until the thaw.
    if (stalledDisk != nullptr && stalledDisk->isFrozen())
    {
        noteAnEndWhileFrozen();
        stalledDisk->thaw();
        waitFor ([this] { return ! console->isRunning(); });
    }
    // Read before the process is dropped; check needs both.
    howItEnded = exitText (*console);
    log = console->getLog();
    console = nullptr;
    leaveOwnDisplay();
    // The stick folder goes back in place so check reads the show's file where the row put it.
    if (unplugged.isDirectory())
        unplugged.moveFileTo (showFile.getParentDirectory());
}

void SessionEndTable::noteAnEndWhileFrozen()
{
    // Called before a thaw; once set it stays set for the row.
    if (! console->isRunning() || ProcessStatus::hasMainThreadEnded (console->getPID()))
        endedWhileFrozen = true;
}

bool SessionEndTable::wasSaidToBeCutOff (const juce::File& temporary) const
{
    // ".<name>.saving-XXXXXX" beside the file it was to become.
    const auto name = temporary.getFileName().fromFirstOccurrenceOf (".", false, false).upToLastOccurrenceOf (".saving-", false, false);
    const auto file = temporary.getSiblingFile (name);
    // Only rows that allow a loss may leave a temporary, and only when the log names that copy as
    // cut off by a further stop request.
    return GetParam().lossAllowed && name.isNotEmpty()
           && log.contains ("a further stop request ended TavloDMX while the auto-saved copy \"" + file.getFullPathName()
                            + "\" was being written");
}

bool SessionEndTable::lossWasSaid() const
{
    juce::StringArray lines;
    lines.addLines (log);
    // A loss counts as said only on a line with the product's prefix that names the show's file
    // and uses one of these phrases, compared without regard to case.
    for (const auto& line : lines)
        if (line.startsWith ("TavloDMX: ") && line.contains (showFile.getFullPathName())
            && (line.containsIgnoreCase ("not kept") || line.containsIgnoreCase ("lost")
                || line.containsIgnoreCase ("not saved") || line.containsIgnoreCase ("not written")
                || line.containsIgnoreCase ("could not be")))
            return true;
    return false;
}

juce::String SessionEndTable::projectInTheSettings() const
{
    juce::MemoryBlock bytes;
    juce::StringPairArray values;
    // Missing or unparsable settings give an empty name, which matches no file.
    if (! home.getChildFile (".config/TavloDMX/settings.xml").loadFileAsData (bytes)
        || CSettingsFile::parse (bytes.getData(), bytes.getSize(), values).failed())
        return {};
    return values["project"];
}

void SessionEndTable::checkTheWordsAgainstTheDisk (bool fileHoldsTheChange, bool copyHoldsTheChange)
{
    // The console's words must agree with the disk: no loss is claimed while the change is kept,
    // no offer while no offered copy holds the change, and no "in the show's file" while the file
    // lacks it.
    if ((fileHoldsTheChange || copyHoldsTheChange) && lossWasSaid())
        faults.add ("the console said the change was lost or not kept, while the "
                    + juce::String (fileHoldsTheChange ? "show's file" : "auto-saved copy") + " holds it");
    if (! copyHoldsTheChange && log.contains ("; it is offered when the show is next opened."))
        faults.add ("the console said the copy is offered when the show is next opened, and no copy that the next open "
                    "offers holds the change");
    if (! fileHoldsTheChange && (log.contains ("were saved in the show's file") || log.contains ("the show's file holds the changes")
                                || log.contains ("are all in the show's file")))
        faults.add ("the console said the show's file holds the changes, and it does not");
}

void SessionEndTable::checkTheTypedText()
{
    const auto& row = GetParam();
    const auto steps = juce::StringArray::fromTokens (row.ending, " ", "");
    // Only rows that typed text into a code page or a profile have text to account for.
    if (! steps.contains ("code") && ! steps.contains ("profile"))
        return;
    const auto page = juce::String (steps.contains ("code") ? "the controller's script" : "the profile");
    // The file the console names for the text must hold the typed line; with that name found, no
    // loss needs to be said.
    const auto named = log.fromFirstOccurrenceOf ("and not taken was kept in \"", false, false).upToFirstOccurrenceOf ("\".", false, false);
    if (named.isNotEmpty())
    {
        if (! juce::File (named).loadFileAsString().contains (typedLine))
            faults.add ("the file named for the text typed into " + page + " and not taken does not hold it: " + named);
        return;
    }
    // Only a further request once the wait was visible may lose it, and the console then says so and ends
    // with a status that is not 0.
    juce::StringArray lines;
    lines.addLines (log);
    bool lossSaid = false;
    for (const auto& line : lines)
        if (line.startsWith ("TavloDMX: The text typed for ") && (line.contains (" and not taken could not be kept")
                                                                   || line.contains (" and not taken was lost")))
            lossSaid = true;
    // Without a named file, the text may only be lost in rows that allow a loss, with the loss
    // said on the error output and an exit status other than 0.
    if (! (row.lossAllowed && lossSaid))
        faults.add ("the text typed into " + page + " and not taken is not named on the error output"
                    + (row.lossAllowed ? juce::String (", nor said to be lost") : juce::String()));
    else if (howItEnded == "exit status 0")
        faults.add ("the text typed into " + page + " and not taken was said to be lost, and the console ended with "
                    "exit status 0");
}

bool SessionEndTable::offeredAtNextOpen (const juce::File& file, bool namingTheFile)
{
    ConsoleProcess next (home);
    // A fresh console on the shared display; with namingTheFile false it starts as from a desktop
    // menu and opens the show in the settings.
    if (! next.start (namingTheFile ? juce::StringArray (file.getFullPathName()) : juce::StringArray()))
        return false;
    const auto first = sharedScreen.waitForWindow (next.getPID(), TestDeadline::hangMs, [&] (XDisplayClient::WindowID w)
    {
        const auto title = sharedScreen.getTitle (w);
        // Whichever comes up first decides: the offer of a copy, or the show's main window, which
        // means no offer.
        return title == offerTitle || title == titleOf (file);
    });
    const bool offered = first != 0 && sharedScreen.getTitle (first) == offerTitle;
    // Ended without an answer: neither the file nor the copy is touched.
    kill (next.getPID(), SIGKILL);
    next.waitForExit (TestDeadline::hangMs);
    return offered;
}

bool SessionEndTable::startsAgainOnTheShow() const
{
    // Only a show whose file holds no id is started again without a file as well: the rows of other shows
    // open the file named.
    return showHoldsNoID() && projectInTheSettings() == showFile.getFullPathName();
}

juce::String SessionEndTable::describeLeftovers() const
{
    juce::String text;
    // Printed with every failure: the show's cues and speed, every copy in the backup folder and
    // any temporary under home.
    text << "\n  the show's file: " << showFile.getFullPathName() << " (" << ShowOnDisk::countCues (showFile)
         << " cues; " << cuesBefore << " before the change; speed " << ShowOnDisk::speedOf (showFile) << ")";
    text << "\n  copies in " << backup.getFullPathName() << ":";
    const auto copies = ShowOnDisk::copiesIn (backup);
    for (const auto& copy : copies)
        text << "\n    " << copy.describe();
    if (copies.isEmpty())
        text << " none";
    for (const auto& temporary : ShowOnDisk::temporariesBelow (home))
        text << "\n  temporary: " << temporary.getFullPathName();
    return text;
}

void SessionEndTable::check()
{
    const auto& row = GetParam();
    const auto offered = ShowOnDisk::copiesOfferedFor (showFile, backup);

    if (row.expect == SessionEndRow::Expect::keep)
    {
        const ShowOnDisk::Copy* kept = nullptr;
        // The last copy offered that holds the change is the one judged.
        for (const auto& copy : offered)
            if (holdsTheChange (copy.file))
                kept = &copy;
        const bool fileAsBefore = TestData::bytesOf (showFile) == showBytes;
        // The show's file counts only if its bytes changed and it holds the change; then no copy
        // needs to exist.
        if (! fileAsBefore && holdsTheChange (showFile))
        {
            // In the show's file.
        }
        else if (kept != nullptr)
        {
            // Said only on the error output: where that cannot be read, the copy's offer at the next open is
            // what the operator meets.
            if (row.streams == ConsoleProcess::Streams::logged && ! copiesBeforeSession.contains (copyKey (*kept))
                && ! log.contains (kept->file.getFullPathName()))
                faults.add ("the change was kept in " + kept->file.getFullPathName()
                            + ", but the error output does not name that copy");
            // For reopen rows, the next open of the show's file must offer the copy, and so must a
            // start without a file where that opens the show.
            if (row.reopen && ! offeredAtNextOpen (showFile))
                faults.add ("the next open of the show's file did not offer the copy that holds the change");
            if (row.reopen && startsAgainOnTheShow() && ! offeredAtNextOpen (showFile, false))
                faults.add ("the next start without a file, which opens the show, did not offer the copy that holds the change");
        }
        else if (! (row.lossAllowed && lossWasSaid()))
        {
            faults.add (juce::String ("the change is lost: it is neither in the show's file nor in a copy that its next "
                                      "open offers")
                        + (row.lossAllowed ? ", and no line \"TavloDMX: ...\" naming the file says that it was not kept"
                                           : ""));
        }
        checkTheWordsAgainstTheDisk (! fileAsBefore && holdsTheChange (showFile), kept != nullptr);
    }
    else
    {
        // Rows that decline the save or have no changes must leave the show's file as it was and
        // no copy offered for it.
        if (TestData::bytesOf (showFile) != showBytes)
            faults.add ("the show's file was written although the show " + juce::String (row.expect == SessionEndRow::Expect::decline
                                                                                            ? "was not to be saved" : "had no changes"));
        for (const auto& copy : offered)
            faults.add ("its next open offers a copy: " + copy.describe());
        // Reopen rows also try a real open, which may find a copy that copiesOfferedFor did not
        // list.
        if (row.reopen && offered.isEmpty() && offeredAtNextOpen (showFile))
            faults.add ("its next open offers a copy");
        if (row.reopen && offered.isEmpty() && startsAgainOnTheShow() && offeredAtNextOpen (showFile, false))
            faults.add ("its next start without a file offers a copy");
    }

    // No dialog tool outlives the console, and an answer given after a stop request is taken nowhere.
    if (desktop != nullptr)
    {
        const auto left = desktop->runsStillRunning();
        if (! left.isEmpty())
            faults.add ("the desktop's dialog tool outlived the console (process " + left.joinIntoString (", ") + ")");
        // Sizes first: the framework's comparison of two empty blocks hands the system a null pointer.
        const auto nowThere = TestData::bytesOf (answered);
        // The sizes are compared first, and the blocks only when they are not empty, since
        // comparing two empty blocks hands the system a null pointer.
        if (nowThere.getSize() != answeredBytes.getSize() || (nowThere.getSize() > 0 && nowThere != answeredBytes))
            faults.add ("the answer given to the dialog after the stop request was taken: the show was written into "
                        + answered.getFullPathName());
        if (projectInTheSettings() == answered.getFullPathName())
            faults.add ("the answer given to the dialog after the stop request was taken: the settings name "
                        + answered.getFullPathName() + " as the show open last");
    }

    // On a healthy disk the quit runs its whole course: the console ends by itself, with 0 (every change
    // kept), whatever its standard streams are, and writes its settings. SIGKILL leaves it no course.
    if (row.disk == SessionEndRow::Disk::healthy && ! steps.contains ("KILL"))
    {
        if (howItEnded != "exit status 0")
            faults.add ("the console ended with " + howItEnded + " where a session that kept its changes ends with "
                        "exit status 0");
        const bool changedAtStart = row.start == SessionEndRow::Start::changed || row.start == SessionEndRow::Start::defaultShow
                                    || row.start == SessionEndRow::Start::handMade;
        if (changedAtStart && projectInTheSettings() != openedFile.getFullPathName())
            faults.add ("the settings do not name the show open last (\"" + projectInTheSettings()
                        + "\"): they were not written before the end");
    }

    // An empty folder when no disk stalls, which no temporary is a child of.
    const auto stalledFolder = stalledDisk != nullptr ? stalledDisk->getFolder() : juce::File();
    for (const auto& temporary : ShowOnDisk::temporariesBelow (home))
        // A write held by the frozen disk when the console ended at once is finished by the system after the thaw;
        // a copy that a further request ended while it was written, as the console said, leaves its temporary.
        if (! (endedWhileFrozen && temporary.isAChildOf (stalledFolder)) && ! wasSaidToBeCutOff (temporary))
            faults.add ("a temporary was left: " + temporary.getFullPathName());
    checkTheTypedText();
    if (anotherShow != juce::File() && TestData::bytesOf (anotherShow) != anotherShowBytes)
        faults.add ("another show beside the show's file was written: " + anotherShow.getFullPathName());
    if (TestData::bytesOf (bystander) != bystanderBytes)
        faults.add ("another file's copy was removed or changed: " + bystander.getFullPathName());
    // mostBoxes was counted at every look during every wait of the session.
    if (mostBoxes > 1)
        faults.add (juce::String (mostBoxes) + " \"Saving ...\" boxes were up at once");

    // Every problem of the row goes into one failure with its steps, the leftovers, how the
    // console ended and its whole error output indented.
    if (! faults.isEmpty())
        ADD_FAILURE() << row.name << " [" << steps.joinIntoString (" ") << "]:\n  " << faults.joinIntoString ("\n  ")
                      << describeLeftovers() << "\n  the console: " << howItEnded << "; its error output:\n"
                      << (log.isEmpty() ? juce::String ("    (nothing)") : "    " + log.trimEnd().replace ("\n", "\n    "));
}
