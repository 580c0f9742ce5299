// Whatever ends a session on a healthy disk (Exit answered Yes or No, SIGTERM, SIGINT, SIGQUIT, SIGHUP, the pair
// that a logout sends, two or three requests in a row, the display going away), in whatever state the console
// is (unchanged, changed, a question up, the offer of an auto-saved copy up, a file dialog up, JUCE's own or
// the desktop's, a save or a copy being written, a show being opened), and whatever its standard streams are (open, a pipe whose reader has
// gone, closed at the start, a full disk): every change is in the show's file or in a copy that the next open
// of that file offers, the console says which, and it ends by itself. The rows that stall a disk are in
// SessionEndOnAStalledDiskTest.
#include "SessionEndTable.h"

namespace
{
using Row = SessionEndRow;
using Start = Row::Start;
using Expect = Row::Expect;
using Streams = ConsoleProcess::Streams;

// A row of the standard streams' column: the console started with the streams given, on a healthy disk, its
// copy offered at the next open where it keeps one.
constexpr Row withStreams (const char* name, Start start, const char* ending, Streams streams,
                           Expect expect = Expect::keep, bool largeShow = false)
{
    return { name, start, ending, expect, largeShow, Row::Disk::healthy, false, expect == Expect::keep, false, streams };
}

class SessionEnd : public SessionEndTable
{
};

// name, start, ending, expect, large show, disk, loss allowed, reopen, started under nohup, streams
const Row rows[] = {
    // Nothing changed: nothing to keep, nothing offered next time.
    { "UnchangedSigterm", Start::unchanged, "TERM", Expect::nothing, false, Row::Disk::healthy, false, true },
    { "UnchangedSigint", Start::unchanged, "INT", Expect::nothing },
    { "UnchangedSighup", Start::unchanged, "HUP", Expect::nothing, false, Row::Disk::healthy, false, true },
    { "UnchangedSigtermThenSighup", Start::unchanged, "TERM HUP", Expect::nothing },
    { "UnchangedSigintTwiceAt0ms", Start::unchanged, "INT INT", Expect::nothing },
    { "UnchangedDisplayStopped", Start::unchanged, "display", Expect::nothing, false, Row::Disk::healthy, false, true },
    { "UnchangedExit", Start::unchanged, "close", Expect::nothing },
    { "OpenDialogSigterm", Start::unchanged, "OpenDialog TERM", Expect::nothing },
    { "OpenDialogSighup", Start::unchanged, "OpenDialog HUP", Expect::nothing },
    { "OpeningALargeShowSigterm", Start::opening, "read TERM", Expect::nothing, true },
    { "OpeningALargeShowSighup", Start::opening, "read HUP", Expect::nothing, true },

    // Changed, nothing else up.
    { "ChangedExitYes", Start::changed, "Exit y" },
    { "ChangedExitNo", Start::changed, "Exit n", Expect::decline, false, Row::Disk::healthy, false, true },
    { "ChangedExitCancelThenYes", Start::changed, "Exit Escape Exit y" },
    { "ChangedExitCancelThenNo", Start::changed, "Exit Escape Exit n", Expect::decline },
    { "ChangedSigterm", Start::changed, "TERM", Expect::keep, false, Row::Disk::healthy, false, true },
    { "ChangedSigint", Start::changed, "INT" },
    { "ChangedSighup", Start::changed, "HUP", Expect::keep, false, Row::Disk::healthy, false, true },
    { "ChangedSigtermThenSighup", Start::changed, "TERM HUP", Expect::keep, false, Row::Disk::healthy, false, true },
    { "ChangedSigtermTwiceAt0ms", Start::changed, "TERM TERM" },
    { "ChangedSigintTwiceAt0ms", Start::changed, "INT INT" },
    { "ChangedSighupTwiceAt0ms", Start::changed, "HUP HUP" },
    { "ChangedSigtermThriceAt0ms", Start::changed, "TERM TERM TERM" },
    { "ChangedSigintThriceAt0ms", Start::changed, "INT INT INT" },
    { "ChangedDisplayStopped", Start::changed, "display", Expect::keep, false, Row::Disk::healthy, false, true },
    { "ChangedSighupUnderNohup", Start::changed, "HUP", Expect::keep, false, Row::Disk::healthy, false, false, true },
    { "ChangedSigtermThenSighupUnderNohup", Start::changed, "TERM HUP", Expect::keep, false, Row::Disk::healthy, false, true, true },

    // Changed, a large show: the stop request's own copy takes a while, and further requests come meanwhile.
    { "LargeChangedSigterm", Start::changed, "TERM", Expect::keep, true, Row::Disk::healthy, false, true },
    { "LargeChangedSigtermTwiceAt0ms", Start::changed, "TERM TERM", Expect::keep, true },
    { "LargeChangedSigtermTwiceAt20ms", Start::changed, "TERM 20ms TERM", Expect::keep, true },
    { "LargeChangedSigtermTwiceAt100ms", Start::changed, "TERM 100ms TERM", Expect::keep, true },
    { "LargeChangedSigintTwiceAt20ms", Start::changed, "INT 20ms INT", Expect::keep, true },
    { "LargeChangedSigintTwiceAt100ms", Start::changed, "INT 100ms INT", Expect::keep, true },
    { "LargeChangedSigtermThriceAt20ms", Start::changed, "TERM 20ms TERM 20ms TERM", Expect::keep, true },
    { "LargeChangedSigtermThriceAt100ms", Start::changed, "TERM 100ms TERM 100ms TERM", Expect::keep, true },
    { "LargeChangedSigintThriceAt20ms", Start::changed, "INT 20ms INT 20ms INT", Expect::keep, true },
    { "LargeChangedSighupTwiceAt20ms", Start::changed, "HUP 20ms HUP", Expect::keep, true },
    { "LargeChangedSigtermThenSighupAt20ms", Start::changed, "TERM 20ms HUP", Expect::keep, true },
    { "LargeChangedSigtermAgainWhileTheCopyIsWritten", Start::changed, "TERM copying TERM", Expect::keep, true },
    { "LargeChangedSigintAgainWhileTheCopyIsWritten", Start::changed, "INT copying INT", Expect::keep, true },
    { "LargeChangedDisplayStopped", Start::changed, "display", Expect::keep, true },

    // Changed, a save running (Ctrl+S of the large show), the request at 0, 20 or 100 ms into the write.
    { "SaveRunningSigtermAt0ms", Start::changed, "save saving TERM", Expect::keep, true },
    { "SaveRunningSigtermAt20ms", Start::changed, "save saving 20ms TERM", Expect::keep, true },
    { "SaveRunningSigtermAt100ms", Start::changed, "save saving 100ms TERM", Expect::keep, true },
    { "SaveRunningSigintAt20ms", Start::changed, "save saving 20ms INT", Expect::keep, true },
    { "SaveRunningSighupAt20ms", Start::changed, "save saving 20ms HUP", Expect::keep, true },
    { "SaveRunningSigtermTwiceAt0ms", Start::changed, "save saving TERM TERM", Expect::keep, true },
    { "SaveRunningSigtermTwiceAt20ms", Start::changed, "save saving 20ms TERM 20ms TERM", Expect::keep, true },
    { "SaveRunningSigintThriceAt100ms", Start::changed, "save saving 100ms INT 100ms INT 100ms INT", Expect::keep, true },
    { "SaveRunningExit", Start::changed, "save saving close", Expect::keep, true },
    { "SaveRunningDisplayStopped", Start::changed, "save saving display", Expect::keep, true },

    // Changed, and saved again and again (Ctrl+S ten times, the large show), the request before the saves have
    // landed: whichever of the copy and the saves lands last, what is said of the file and the copy is true.
    { "TenSavesThenSigterm", Start::changed, "save save save save save save save save save save TERM", Expect::keep, true,
      Row::Disk::healthy, false, true },

    // A controller's script typed and not taken (the page's Save not pressed), the question about it up or not:
    // the typed text is kept in a file that the error output names.
    { "UntakenScriptSigterm", Start::changed, "code TERM" },
    { "UnsavedTextQuestionSigterm", Start::changed, "code ExitCode TERM", Expect::keep, false, Row::Disk::healthy, false, true },
    { "UnsavedTextQuestionSighup", Start::changed, "code ExitCode HUP" },
    // The same at every ending, on both code pages (a new controller's script, the first profile's text): the
    // display going away keeps and names it as a stop request does.
    { "UntakenScriptSigint", Start::changed, "code INT" },
    { "UntakenScriptSigquit", Start::changed, "code QUIT" },
    { "UntakenScriptSighup", Start::changed, "code HUP" },
    { "UntakenScriptSigtermTwiceAt0ms", Start::changed, "code TERM TERM" },
    { "UntakenScriptDisplayStopped", Start::changed, "code display", Expect::keep, false, Row::Disk::healthy, false, true },
    { "UnsavedTextQuestionSigint", Start::changed, "code ExitCode INT" },
    { "UnsavedTextQuestionSigquit", Start::changed, "code ExitCode QUIT" },
    { "UnsavedTextQuestionDisplayStopped", Start::changed, "code ExitCode display", Expect::keep, false, Row::Disk::healthy, false, true },
    { "UntakenProfileSigterm", Start::changed, "profile TERM" },
    { "UntakenProfileSigint", Start::changed, "profile INT" },
    { "UntakenProfileSigquit", Start::changed, "profile QUIT" },
    { "UntakenProfileSighup", Start::changed, "profile HUP" },
    { "UntakenProfileDisplayStopped", Start::changed, "profile display", Expect::keep, false, Row::Disk::healthy, false, true },
    { "UnsavedProfileQuestionSigterm", Start::changed, "profile ExitCode TERM" },
    { "UnsavedProfileQuestionSighup", Start::changed, "profile ExitCode HUP" },
    { "UnsavedProfileQuestionDisplayStopped", Start::changed, "profile ExitCode display" },
    // Text typed and not taken in an unchanged show: no copy, only the text is kept.
    { "UnchangedUntakenProfileSigterm", Start::unchanged, "profile TERM", Expect::nothing },
    { "UnchangedUntakenProfileSigquit", Start::unchanged, "profile QUIT", Expect::nothing },
    { "UnchangedUntakenProfileDisplayStopped", Start::unchanged, "profile display", Expect::nothing },
    { "UnchangedUnsavedProfileQuestionDisplayStopped", Start::unchanged, "profile ExitCode display", Expect::nothing },

    // Changed, a save question up (Exit's, New's, Open's) or Export's file dialog.
    { "SaveQuestionSigterm", Start::changed, "Exit TERM", Expect::keep, false, Row::Disk::healthy, false, true },
    { "SaveQuestionSigint", Start::changed, "Exit INT" },
    { "SaveQuestionSighup", Start::changed, "Exit HUP", Expect::keep, false, Row::Disk::healthy, false, true },
    { "SaveQuestionSigtermThenSighup", Start::changed, "Exit TERM HUP" },
    { "SaveQuestionSigtermTwiceAt0ms", Start::changed, "Exit TERM TERM" },
    { "SaveQuestionDisplayStopped", Start::changed, "Exit display", Expect::keep, false, Row::Disk::healthy, false, true },
    { "SaveQuestionCancelThenSigterm", Start::changed, "Exit Escape TERM" },
    { "NewsSaveQuestionSigterm", Start::changed, "New TERM" },
    { "NewsSaveQuestionSighup", Start::changed, "New HUP" },
    { "OpensSaveQuestionSigterm", Start::changed, "Open TERM" },
    { "ExportDialogSigterm", Start::changed, "Export TERM", Expect::keep, false, Row::Disk::healthy, false, true },
    { "ExportDialogSighup", Start::changed, "Export HUP" },
    // A dialog cancelled changes nothing: the show is still its file's.
    { "ExportDialogCancelledThenSigterm", Start::changed, "Export Escape TERM" },

    // The offer of the copy that a session before left ("Auto Saved Project Found") up.
    { "OfferSigterm", Start::offered, "TERM", Expect::keep, false, Row::Disk::healthy, false, true },
    { "OfferSigint", Start::offered, "INT" },
    { "OfferSighup", Start::offered, "HUP", Expect::keep, false, Row::Disk::healthy, false, true },
    { "OfferSigtermThenSighup", Start::offered, "TERM HUP" },
    { "OfferSigintTwiceAt0ms", Start::offered, "INT INT" },
    { "OfferSigtermThriceAt100ms", Start::offered, "TERM 100ms TERM 100ms TERM" },
    { "OfferDisplayStopped", Start::offered, "display", Expect::keep, false, Row::Disk::healthy, false, true },
    { "OfferNoThenSigterm", Start::offered, "Escape TERM", Expect::keep, false, Row::Disk::healthy, false, true },
    { "OfferYesThenExitYes", Start::offered, "Return Exit y" },
    { "OfferYesThenExitNo", Start::offered, "Return Exit n", Expect::decline, false, Row::Disk::healthy, false, true },
    { "OfferYesThenSigterm", Start::offered, "Return TERM", Expect::keep, false, Row::Disk::healthy, false, true },
    { "OfferYesThenSighup", Start::offered, "Return HUP" },

    // SIGQUIT (Ctrl+\ beside Ctrl+C) is a stop request as SIGINT is, not a core dump.
    { "UnchangedSigquit", Start::unchanged, "QUIT", Expect::nothing, false, Row::Disk::healthy, false, true },
    { "ChangedSigquit", Start::changed, "QUIT", Expect::keep, false, Row::Disk::healthy, false, true },
    { "ChangedSigquitTwiceAt0ms", Start::changed, "QUIT QUIT" },
    { "LargeChangedSigquitThenSigtermAt20ms", Start::changed, "QUIT 20ms TERM", Expect::keep, true },
    { "SaveRunningSigquitAt20ms", Start::changed, "save saving 20ms QUIT", Expect::keep, true },
    { "SaveQuestionSigquit", Start::changed, "Exit QUIT", Expect::keep, false, Row::Disk::healthy, false, true },
    { "OfferSigquit", Start::offered, "QUIT", Expect::keep, false, Row::Disk::healthy, false, true },

    // The standard streams: output and error output into a pipe whose reader has gone (`| tee log` and its
    // terminal closed), all three closed at the start (`<&- >&- 2>&-`, some launchers), or into /dev/full.
    // Every line the console writes then fails; the quit runs its whole course all the same.
    withStreams ("ChangedSigtermPipeGone", Start::changed, "TERM", Streams::pipeWithoutReader),
    withStreams ("ChangedSigintPipeGone", Start::changed, "INT", Streams::pipeWithoutReader),
    withStreams ("ChangedSighupPipeGone", Start::changed, "HUP", Streams::pipeWithoutReader),
    withStreams ("ChangedSigquitPipeGone", Start::changed, "QUIT", Streams::pipeWithoutReader),
    withStreams ("ChangedSigtermTwiceAt0msPipeGone", Start::changed, "TERM TERM", Streams::pipeWithoutReader),
    withStreams ("ChangedDisplayStoppedPipeGone", Start::changed, "display", Streams::pipeWithoutReader),
    withStreams ("ChangedExitYesPipeGone", Start::changed, "Exit y", Streams::pipeWithoutReader),
    withStreams ("ChangedExitNoPipeGone", Start::changed, "Exit n", Streams::pipeWithoutReader, Expect::decline),
    withStreams ("UnchangedSigtermPipeGone", Start::unchanged, "TERM", Streams::pipeWithoutReader, Expect::nothing),
    withStreams ("UnchangedDisplayStoppedPipeGone", Start::unchanged, "display", Streams::pipeWithoutReader, Expect::nothing),
    // A save of the large show still being written: the end waits for it.
    withStreams ("SaveRunningSigtermPipeGone", Start::changed, "save saving TERM", Streams::pipeWithoutReader, Expect::keep, true),
    withStreams ("SaveQuestionSigtermPipeGone", Start::changed, "Exit TERM", Streams::pipeWithoutReader),
    withStreams ("OfferSigtermPipeGone", Start::offered, "TERM", Streams::pipeWithoutReader),

    withStreams ("ChangedSigtermStreamsClosed", Start::changed, "TERM", Streams::closed),
    withStreams ("ChangedSigintStreamsClosed", Start::changed, "INT", Streams::closed),
    withStreams ("ChangedSighupStreamsClosed", Start::changed, "HUP", Streams::closed),
    withStreams ("ChangedSigquitStreamsClosed", Start::changed, "QUIT", Streams::closed),
    withStreams ("ChangedDisplayStoppedStreamsClosed", Start::changed, "display", Streams::closed),
    withStreams ("ChangedExitYesStreamsClosed", Start::changed, "Exit y", Streams::closed),
    withStreams ("UnchangedSigtermStreamsClosed", Start::unchanged, "TERM", Streams::closed, Expect::nothing),
    withStreams ("OfferSigtermStreamsClosed", Start::offered, "TERM", Streams::closed),

    withStreams ("ChangedSigtermDevFull", Start::changed, "TERM", Streams::full),
    withStreams ("ChangedSigquitDevFull", Start::changed, "QUIT", Streams::full),
    withStreams ("ChangedDisplayStoppedDevFull", Start::changed, "display", Streams::full),
    withStreams ("ChangedExitYesDevFull", Start::changed, "Exit y", Streams::full),
    withStreams ("SaveRunningSigtermDevFull", Start::changed, "save saving TERM", Streams::full, Expect::keep, true),

    // The desktop's own file dialog up (zenity, which stays up until the operator answers or it is ended):
    // every ending ends the dialog tool with the console, even SIGKILL, and the operator's answer given after
    // a stop request is taken nowhere (nothing exported, nothing opened).
    { "DesktopExportDialogSigterm", Start::changed, "DesktopExport TERM answer", Expect::keep, false, Row::Disk::healthy, false, true },
    { "DesktopExportDialogSigint", Start::changed, "DesktopExport INT answer" },
    { "DesktopExportDialogSigquit", Start::changed, "DesktopExport QUIT answer" },
    { "DesktopExportDialogSighup", Start::changed, "DesktopExport HUP answer", Expect::keep, false, Row::Disk::healthy, false, true },
    { "DesktopExportDialogSigtermTwiceAt0ms", Start::changed, "DesktopExport TERM TERM answer" },
    { "DesktopExportDialogDisplayStopped", Start::changed, "DesktopExport display answer", Expect::keep, false, Row::Disk::healthy,
      false, true },
    { "DesktopExportDialogExitYes", Start::changed, "DesktopExport Exit y answer" },
    { "DesktopExportDialogSigkill", Start::unchanged, "DesktopExport KILL", Expect::nothing },
    { "LargeDesktopExportDialogSigtermTwiceAt20ms", Start::changed, "DesktopExport TERM 20ms TERM answer", Expect::keep, true },
    { "DesktopOpenDialogSigterm", Start::unchanged, "DesktopOpen TERM answer", Expect::nothing },
    { "DesktopOpenDialogSigint", Start::unchanged, "DesktopOpen INT answer", Expect::nothing },
    { "DesktopOpenDialogSigquit", Start::unchanged, "DesktopOpen QUIT answer", Expect::nothing },
    { "DesktopOpenDialogSighup", Start::unchanged, "DesktopOpen HUP answer", Expect::nothing },
    { "DesktopOpenDialogSighupTwiceAt0ms", Start::unchanged, "DesktopOpen HUP HUP answer", Expect::nothing },
    { "DesktopOpenDialogDisplayStopped", Start::unchanged, "DesktopOpen display answer", Expect::nothing },
    { "DesktopOpenDialogExit", Start::unchanged, "DesktopOpen close answer", Expect::nothing },
    { "DesktopOpenDialogSigkill", Start::unchanged, "DesktopOpen KILL", Expect::nothing },

    // "Export only fixtures and settings..." is no save of the show: after it the show is still its own file's,
    // changed as before, to a file in another folder or onto its own file (asked about, and answered).
    { "ExportFixturesThenExitYes", Start::changed, "ExportFixtures Exit y" },
    { "ExportFixturesThenExitNo", Start::changed, "ExportFixtures Exit n", Expect::decline, false, Row::Disk::healthy, false, true },
    { "ExportFixturesThenSigterm", Start::changed, "ExportFixtures TERM", Expect::keep, false, Row::Disk::healthy, false, true },
    { "ExportFixturesThenSighup", Start::changed, "ExportFixtures HUP", Expect::keep, false, Row::Disk::healthy, false, true },
    { "ExportFixturesThenDisplayStopped", Start::changed, "ExportFixtures display", Expect::keep, false, Row::Disk::healthy, false, true },
    { "ExportFixturesOntoTheShowsFileThenExitYes", Start::changed, "ExportFixturesOwn Return exported Exit y" },
    { "ExportFixturesOntoTheShowsFileThenSigterm", Start::changed, "ExportFixturesOwn Return exported TERM", Expect::keep, false,
      Row::Disk::healthy, false, true },
    { "ExportFixturesOntoTheShowsFileThenSighup", Start::changed, "ExportFixturesOwn Return exported HUP", Expect::keep, false,
      Row::Disk::healthy, false, true },
    { "ExportFixturesOntoTheShowsFileThenDisplayStopped", Start::changed, "ExportFixturesOwn Return exported display",
      Expect::keep, false, Row::Disk::healthy, false, true },
    { "ExportFixturesOntoTheShowsFileNoThenSigterm", Start::changed, "ExportFixturesOwn Escape TERM", Expect::keep, false,
      Row::Disk::healthy, false, true },
    { "UnchangedExportFixturesThenExit", Start::unchanged, "ExportFixtures close", Expect::nothing },
    // The question before a name chosen without ".dmx" replaces "<name>.dmx", another show, up.
    { "ReplaceQuestionSigterm", Start::changed, "ExportAsAnotherShow TERM", Expect::keep, false, Row::Disk::healthy, false, true },
    { "ReplaceQuestionSighup", Start::changed, "ExportAsAnotherShow HUP" },
    { "ReplaceQuestionDisplayStopped", Start::changed, "ExportAsAnotherShow display" },
    { "ReplaceQuestionNoThenSigterm", Start::changed, "ExportAsAnotherShow Escape TERM" },

    // The copy of a show that has gone (its stick unplugged) offered at the open of another file of the same
    // show: whatever the operator does with that file, the gone show's copy stays for its own next open.
    { "MovedShowsCopyYesThenExitNo", Start::movedCopy, "Return Exit n", Expect::keep, false, Row::Disk::healthy, false, true },
    { "MovedShowsCopyYesThenSaveAndExit", Start::movedCopy, "Return save close", Expect::keep, false, Row::Disk::healthy, false, true },

    // A show whose file holds no id: the default show that the first start in a new home writes from its template,
    // and a file made by hand or by another program. Its copy is offered at the next start, with the file named and
    // without a file, as any show's; after No to the save question nothing is offered.
    { "DefaultShowSigterm", Start::defaultShow, "TERM", Expect::keep, false, Row::Disk::healthy, false, true },
    { "DefaultShowSigint", Start::defaultShow, "INT", Expect::keep, false, Row::Disk::healthy, false, true },
    { "DefaultShowSigquit", Start::defaultShow, "QUIT", Expect::keep, false, Row::Disk::healthy, false, true },
    { "DefaultShowSighup", Start::defaultShow, "HUP", Expect::keep, false, Row::Disk::healthy, false, true },
    { "DefaultShowDisplayStopped", Start::defaultShow, "display", Expect::keep, false, Row::Disk::healthy, false, true },
    { "DefaultShowExitNo", Start::defaultShow, "Exit n", Expect::decline, false, Row::Disk::healthy, false, true },
    { "DefaultShowExitYes", Start::defaultShow, "Exit y", Expect::keep, false, Row::Disk::healthy, false, true },
    { "HandMadeShowSigterm", Start::handMade, "TERM", Expect::keep, false, Row::Disk::healthy, false, true },
    { "HandMadeShowSigint", Start::handMade, "INT", Expect::keep, false, Row::Disk::healthy, false, true },
    { "HandMadeShowSigquit", Start::handMade, "QUIT", Expect::keep, false, Row::Disk::healthy, false, true },
    { "HandMadeShowSighup", Start::handMade, "HUP", Expect::keep, false, Row::Disk::healthy, false, true },
    { "HandMadeShowDisplayStopped", Start::handMade, "display", Expect::keep, false, Row::Disk::healthy, false, true },
    { "HandMadeShowSaveQuestionSigterm", Start::handMade, "Exit TERM", Expect::keep, false, Row::Disk::healthy, false, true },
    { "HandMadeShowExitNo", Start::handMade, "Exit n", Expect::decline, false, Row::Disk::healthy, false, true },
    { "HandMadeShowExitYes", Start::handMade, "Exit y", Expect::keep, false, Row::Disk::healthy, false, true },
    // Such a show moved (its stick unplugged, the same file at home): its copy is offered at the open of the file
    // in its new place, and stays for the stick's file.
    { "HandMadeShowMovedCopyYesThenExitNo", Start::handMadeMovedCopy, "Return Exit n", Expect::keep, false,
      Row::Disk::healthy, false, true },
    { "HandMadeShowMovedCopyYesThenSaveAndExit", Start::handMadeMovedCopy, "Return save close", Expect::keep, false,
      Row::Disk::healthy, false, true },
};
} // namespace

TEST_P (SessionEnd, KeepsTheChangesAndSaysWhere)
{
    run();
}

INSTANTIATE_TEST_SUITE_P (Rows, SessionEnd, ::testing::ValuesIn (rows), SessionEndTable::nameOf);
