// Whatever ends a session while a disk stalls under the show's folder or under the backup folder (a frozen
// ext4 image stands in for a hung share or a stick that stopped answering): every change is in the show's
// file or in a copy that the next open of that file offers, and the console says which; only a further
// request once the wait was visible may end it at once, losing the changes, and the console then says so.
// Never two "Saving ..." boxes. Run through the CTest entry tavlo_session_end_stalled_disk (root, a private
// mount namespace); skipped otherwise.
#include "SessionEndTable.h"

namespace
{
using Row = SessionEndRow;
using Start = Row::Start;
using Expect = Row::Expect;
using Disk = Row::Disk;

class SessionEndOnAStalledDisk : public SessionEndTable
{
};

// name, start, ending, expect, large show, disk, loss allowed, reopen
const Row rows[] = {
    // The show's folder stalls under a save: Exit waits in the "Saving ..." box.
    { "SavingBoxSigtermThenTheDiskAnswers", Start::changed, "freeze save close box TERM taken thaw", Expect::keep, false, Disk::showFolderStalls },
    { "SavingBoxSigtermTwice", Start::changed, "freeze save close box TERM taken TERM gone thaw", Expect::keep, false, Disk::showFolderStalls, true },
    { "SavingBoxSighupTwice", Start::changed, "freeze save close box HUP taken HUP gone thaw", Expect::keep, false, Disk::showFolderStalls, true },
    { "SavingBoxSigtermThenSighup", Start::changed, "freeze save close box TERM taken HUP gone thaw", Expect::keep, false, Disk::showFolderStalls, true },
    { "SavingBoxDisplayStopped", Start::changed, "freeze save close box display thaw", Expect::keep, false, Disk::showFolderStalls, false, true },
    { "SavingBoxOfExitYesThenTheDiskAnswers", Start::changed, "freeze Exit y box thaw", Expect::keep, false, Disk::showFolderStalls },
    { "SavingBoxStopWaitingThenSigterm", Start::changed, "freeze save close box Escape thaw TERM", Expect::keep, false, Disk::showFolderStalls },

    // The show's folder stalls under a save, and a stop request comes: its copy goes to the healthy backup
    // folder at once, without a wait, while the save still stalls; a further request then ends the console.
    { "StalledSaveSigtermThenTheDiskAnswers", Start::changed, "freeze save TERM taken thaw", Expect::keep, false, Disk::showFolderStalls },
    { "StalledSaveSigtermTwice", Start::changed, "freeze save TERM taken TERM gone thaw", Expect::keep, false, Disk::showFolderStalls },

    // The show's folder stalls with no save under way: the stop request's copy goes to the healthy backup folder.
    { "ShowFolderStalledSigterm", Start::changed, "freeze TERM", Expect::keep, false, Disk::showFolderStalls, false, true },

    // The backup folder stalls: the stop request's copy waits.
    { "StalledCopySigtermThenTheDiskAnswers", Start::changed, "freeze TERM box thaw", Expect::keep, false, Disk::backupFolderStalls, false, true },
    { "StalledCopySigtermTwiceAt0ms", Start::changed, "freeze TERM TERM box thaw", Expect::keep, false, Disk::backupFolderStalls, false, true },
    { "StalledCopySigtermTwice", Start::changed, "freeze TERM box TERM gone thaw", Expect::keep, false, Disk::backupFolderStalls, true },
    { "StalledCopySighupTwice", Start::changed, "freeze HUP box HUP gone thaw", Expect::keep, false, Disk::backupFolderStalls, true },
    // A further request just as the copy is renamed into place: the copy is whole, and that is what is said.
    { "StalledCopySigtermAgainAsTheCopyLands", Start::changed, "freeze TERM box watch thaw landed TERM", Expect::keep, false,
      Disk::backupFolderStalls, false, true },
    { "StalledCopySighupAgainAsTheCopyLands", Start::changed, "freeze HUP box watch thaw landed HUP", Expect::keep, false,
      Disk::backupFolderStalls },
    { "StalledCopyDisplayStopped", Start::changed, "freeze display thaw", Expect::keep, false, Disk::backupFolderStalls, false, true },
    // The operator stops waiting for the copy and saves the show on its healthy disk.
    { "StalledCopyStopWaitingThenSave", Start::changed, "freeze TERM box Escape save written thaw TERM", Expect::keep, false, Disk::backupFolderStalls },
    { "StalledBackupExitYes", Start::changed, "freeze Exit y", Expect::keep, false, Disk::backupFolderStalls },
    { "StalledBackupExitNo", Start::changed, "freeze Exit n", Expect::decline, false, Disk::backupFolderStalls },

    // Text typed into a code page and not taken, the backup folder stalling under the copy and the text's file:
    // a further request names the text once its file is in place, waits for its rename as for the copy's, and
    // otherwise says that it was lost and ends with a status that is not 0.
    { "StalledCopyUntakenScriptSigtermAgainAsTheCopyLands", Start::changed, "code freeze TERM box watch thaw landed TERM",
      Expect::keep, false, Disk::backupFolderStalls, false, true },
    { "StalledCopyUntakenScriptSigtermAgainAsTheTextLands", Start::changed, "code freeze TERM box watch thaw textLanded TERM",
      Expect::keep, false, Disk::backupFolderStalls, true },
    { "StalledCopyUntakenProfileSighupAgainAsTheCopyLands", Start::changed, "profile freeze HUP box watch thaw landed HUP",
      Expect::keep, false, Disk::backupFolderStalls },
    { "StalledCopyUntakenScriptSigtermTwice", Start::changed, "code freeze TERM box TERM gone thaw", Expect::keep, false,
      Disk::backupFolderStalls, true },
    { "StalledCopyUntakenScriptDisplayStopped", Start::changed, "code freeze display thaw", Expect::keep, false,
      Disk::backupFolderStalls, false, true },
    // Only the text to keep (the show unchanged): its wait, once visible, lets a further request end the console.
    { "StalledTextUntakenProfileSigtermTwice", Start::unchanged, "profile freeze TERM box TERM gone thaw", Expect::nothing,
      false, Disk::backupFolderStalls, true },
    { "StalledTextUntakenProfileSigtermAgainAsTheTextLands", Start::unchanged, "profile freeze TERM box watch thaw textLanded TERM",
      Expect::nothing, false, Disk::backupFolderStalls },
};
} // namespace

TEST_P (SessionEndOnAStalledDisk, KeepsTheChangesAndSaysWhere)
{
    run();
}

INSTANTIATE_TEST_SUITE_P (Rows, SessionEndOnAStalledDisk, ::testing::ValuesIn (rows), SessionEndTable::nameOf);
