#pragma once

#include "ConsoleProcess.h"
#include "DesktopFileDialogs.h"
#include "FrozenFolder.h"
#include "OwnXServer.h"
#include "ShowOnDisk.h"
#include "XDisplayClient.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// One way of ending a session, in one state of the console: a row of the table that SessionEndTable runs.
struct SessionEndRow
{
    // How the session begins, before the row's ending.
    enum class Start
    {
        unchanged,     // the show opened, nothing changed
        changed,       // the show opened and changed: an empty cue added to the main cue list (Ctrl+R, OK)
        offered,       // a session before changed the show and was stopped: its copy is offered at the open
        movedCopy,     // the same for a show that has gone since (a stick unplugged): its copy is offered at
                       // the open of another file of the same show
        opening,       // the console started on the show, nothing waited for
        // Shows whose file holds no "projectUniqueID"; their copies are offered at the next start, without a
        // file and with the file named:
        defaultShow,   // a home of its own, the console started without a file: its first start writes the
                       // default show from its template and opens it; its speed changed (typed into the BPM field)
        handMade,      // a file made by hand or by another program (the demo show without its id), changed
        handMadeMovedCopy // movedCopy for such a file: the file on the stick and the one opened are the same bytes
    };
    // What the rule asks of the show's file and its copies once the console has ended.
    enum class Expect
    {
        keep,     // the change is in the file, or in a copy that the next open of the file offers
        decline,  // the operator declined to save: the file as it was, and nothing offered
        nothing   // no change was made: the file as it was, and nothing offered
    };
    enum class Disk
    {
        healthy,
        showFolderStalls,   // the show's folder lies on a disk that the ending freezes
        backupFolderStalls  // the backup folder lies on a disk that the ending freezes
    };

    const char* name;
    Start start;
    // What the operator and the system do, in order, separated by spaces (see SessionEndTable::perform).
    const char* ending;
    Expect expect = Expect::keep;
    bool largeShow = false;
    Disk disk = Disk::healthy;
    // The changes may be lost, if the console says so, after a further request once a wait for the stalled
    // disk was visible.
    bool lossAllowed = false;
    // The offer is also checked as the operator meets it: the console started again on the file.
    bool reopen = false;
    // The console started as nohup starts a program, with SIGHUP ignored: it may keep ignoring it.
    bool startedUnderNohup = false;
    // The standard streams the row's console starts with. Other than logged, what the console says cannot be
    // read: the row checks what it did (the change kept and offered, its exit, no temporary, the settings).
    ConsoleProcess::Streams streams = ConsoleProcess::Streams::logged;
};

void PrintTo (const SessionEndRow& row, std::ostream* out);

// The table of the ways a session ends, run against the built console: each row starts a console of its own
// (a home of its own, the demo show or the large one, a stalled disk where the row needs one, an X server of
// its own where the row takes the display away), brings it into the row's state, ends it as the row says
// (real signals, the window manager's close, keys, a frozen disk, a stopped X server), and checks one rule:
// every change the operator made is in the show's file or in an auto-saved copy that the next open of that
// file offers; no temporary of a write is left; the console said which (the copy's full path on the error
// output); a loss, where the row allows one, is said; the operator's No is kept; a copy made for another
// file stays; never two "Saving ..." boxes at once. On a healthy disk, the console also ends by itself with
// exit status 0, whatever its standard streams are, and a changed show's console has written its settings.
class SessionEndTable : public ::testing::TestWithParam<SessionEndRow>
{
public:
    static std::string nameOf (const ::testing::TestParamInfo<SessionEndRow>& info) { return info.param.name; }

protected:
    void SetUp() override;
    void TearDown() override;
    // The row, start to end, and its one check.
    void run();

private:
    void prepareFiles();
    // What the show's file holds before the row's change, once it is there.
    void noteTheShowBefore();
    void writeBystander();
    void useOwnDisplay();
    void leaveOwnDisplay();
    void stage();
    void leaveACopyInASessionBefore (const juce::File& file);
    // With namingTheFile false, the console is started without a file (it opens the show it had open last, or
    // the default show), for the show in the file given.
    void startConsole (const juce::File& file, ConsoleProcess::Streams streams = ConsoleProcess::Streams::logged,
                       bool namingTheFile = true);
    void change();
    // Whether the show in the file holds the row's change: one cue more than before, or the speed typed.
    bool holdsTheChange (const juce::File& show) const;
    bool showHoldsNoID() const;
    // The stand-in desktop dialog of the fixtures-only export's steps, on the console's desktop from its start.
    void useDesktopDialog();
    // A fault when the main window is no longer titled after the show's own file.
    void noteTheTitle();
    // One step of a row's ending:
    //   TERM, INT, QUIT, HUP  the signal, sent to the console
    //   KILL                  SIGKILL, which nothing can take: the row checks what outlives the console
    //   <n>ms                 a pause of that length before the next step
    //   close                 the window manager's close request
    //   Exit, New, Open       the close request, Ctrl+N or Ctrl+O, and the save question that it brings up
    //   OpenDialog, Export    Ctrl+O (no changes) or Ctrl+Alt+S, and the file dialog that it brings up
    //   y, n, Escape, Return  the key, answering the question or dialog up (Return to an offer is Yes)
    //   save                  Ctrl+S
    //   saving, copying       until the show's save, or a copy in the backup folder, is being written
    //   read                  until the console has read as many bytes as the show's file holds (opening)
    //   freeze, thaw          the row's stalled disk
    //   box                   until a "Saving ..." box is up
    //   taken                 until the console shows it took the last request (the box changed, a box more,
    //                         a line on its error output, its end)
    //   gone                  until the console has ended, with the disk still frozen
    //   written               until the show's file holds the change
    //   display               the console's X server stopped
    //   code                  Settings > Controllers, "+" and its prompt answered, a marker line typed at the
    //                         end of the new controller's script and not taken (the page's Save not pressed)
    //   ExitCode              the close request, and the "Unsaved Text" question that it brings up (after code
    //                         or profile)
    //   profile               Settings > Profiles, the first profile's text, a marker line typed at its end and
    //                         not taken (the page's Save not pressed)
    //   ExportFixtures        Ctrl+Shift+S ("Export only fixtures and settings..."), its dialog (a stand-in zenity
    //                         on the console's desktop) answered with a file in another folder, until it is written
    //   ExportFixturesOwn     the same answered with the show's own file, until the question about it is up; the
    //                         dialog is cancelled when it comes again
    //   exported              until the show's own file holds the fixtures-only export
    //   ExportAsAnotherShow   Ctrl+Alt+S, its dialog (the stand-in) answered with a name without ".dmx" beside
    //                         "<name>.dmx", another show, until the question about replacing it is up; the
    //                         dialog answers so again when it comes again
    //   watch                 from now on, renames into the backup folder are heard (inotify)
    //   landed                until a copy has been renamed into the backup folder since watch: the next
    //                         step follows at once
    //   textLanded            the same for the text file that keeps the typed text
    //   DesktopOpen,          Ctrl+O (no changes) or Ctrl+Alt+S on a desktop whose file dialog is zenity (a
    //   DesktopExport         stand-in that stays up until the operator answers or it is ended), until it is up
    //   answer                once the dialog tool has ended (or a hang's time has passed), the operator
    //                         answers the desktop's dialog with a show file of its own: taken, it would be
    //                         written or opened
    void perform (const juce::String& step);
    void finish();
    void check();

    void request (int signalNumber);
    void waitForDialog (const juce::String& title);
    XDisplayClient::WindowID findWindow (const juce::String& title);
    XDisplayClient::WindowID mainWindow();
    // Polls the condition until it holds or a hang is all that is left, counting the boxes meanwhile.
    bool waitFor (const std::function<bool()>& condition);
    void countBoxes();
    bool requestWasTaken();
    // A console that has ended while its disk was frozen cannot take back a write that the disk held: the
    // system finishes it after the thaw, and its temporary stays.
    void noteAnEndWhileFrozen();
    bool lossWasSaid() const;
    // A copy's temporary whose write a further request cut off, in a row that allows the loss, as the console
    // said ending at once.
    bool wasSaidToBeCutOff (const juce::File& temporary) const;
    // The show the settings file names as the one open last; empty when it names none or cannot be read.
    juce::String projectInTheSettings() const;
    // What the console said that is not true of what it left on disk.
    void checkTheWordsAgainstTheDisk (bool fileHoldsTheChange, bool copyHoldsTheChange);
    // Text typed into a code page and not taken (steps code, profile) is in the file that the error output
    // names, or, where the row allows a loss, said to be lost with an exit status that is not 0.
    void checkTheTypedText();
    // Started again on the file, or (namingTheFile false) without a file, whether the console offers a copy.
    bool offeredAtNextOpen (const juce::File& file, bool namingTheFile = true);
    juce::String titleOf (const juce::File& file) const;
    // The show of a row whose file holds no id is also started again without a file, when the settings name it.
    bool startsAgainOnTheShow() const;
    juce::String describeLeftovers() const;
    XDisplayClient& screen() { return ownScreen != nullptr ? *ownScreen : sharedScreen; }

    XDisplayClient sharedScreen;
    std::unique_ptr<OwnXServer> ownServer;
    std::unique_ptr<XDisplayClient> ownScreen;
    juce::String sharedDisplay;

    juce::File home, backup, showFile, openedFile, bystander, unplugged;
    // The desktop whose file dialog the steps DesktopOpen, DesktopExport, ExportFixtures, ExportFixturesOwn and
    // ExportAsAnotherShow show, and the file that the step answer chooses in it, with its bytes.
    std::unique_ptr<DesktopFileDialogs> desktop;
    juce::File answered;
    juce::MemoryBlock answeredBytes;
    // The file the console running now was started with.
    juce::File consoleFile;
    juce::MemoryBlock showBytes, bystanderBytes;
    int cuesBefore = -1;
    std::unique_ptr<FrozenFolder> stalledDisk;
    std::unique_ptr<ConsoleProcess> console;
    juce::File fixturesExport;
    // Another show beside the show's file, which no step may write without the operator's Yes.
    juce::File anotherShow;
    juce::MemoryBlock anotherShowBytes;
    // Hears renames into the backup folder (step watch); -1 until then.
    int renames = -1;
    // The copies there were before the row's own console started: a copy written since must be named.
    juce::StringArray copiesBeforeSession;

    XDisplayClient::WindowID window = 0, dialog = 0, box = 0;
    juce::Image boxAsSeen;
    int logLengthAtRequest = 0, mostBoxes = 0;
    bool endedWhileFrozen = false;
    juce::String log, howItEnded;
    juce::StringArray steps, faults;
};
