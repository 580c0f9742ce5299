// Whatever ends a session on a healthy disk (Exit answered Yes or No, SIGTERM, SIGINT, SIGHUP, the pair that a
// logout sends, two or three requests in a row, the display going away), in whatever state the console is
// (unchanged, changed, a question up, the offer of an auto-saved copy up, a file dialog up, a save or a copy
// being written, a show being opened): every change is in the show's file or in a copy that the next open of
// that file offers, and the console says which. The rows that stall a disk are in SessionEndOnAStalledDiskTest.
#include "SessionEndTable.h"

namespace
{
using Row = SessionEndRow;
using Start = Row::Start;
using Expect = Row::Expect;

class SessionEnd : public SessionEndTable
{
};

// name, start, ending, expect, large show, disk, loss allowed, reopen, started under nohup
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

    // The copy of a show that has gone (its stick unplugged) offered at the open of another file of the same
    // show: whatever the operator does with that file, the gone show's copy stays for its own next open.
    { "MovedShowsCopyYesThenExitNo", Start::movedCopy, "Return Exit n", Expect::keep, false, Row::Disk::healthy, false, true },
    { "MovedShowsCopyYesThenSaveAndExit", Start::movedCopy, "Return save close", Expect::keep, false, Row::Disk::healthy, false, true },
};
} // namespace

TEST_P (SessionEnd, KeepsTheChangesAndSaysWhere)
{
    run();
}

INSTANTIATE_TEST_SUITE_P (Rows, SessionEnd, ::testing::ValuesIn (rows), SessionEndTable::nameOf);
