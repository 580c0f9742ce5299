#pragma once

#include "CProjectSaver.h"
#include "CSessionEndWords.h"
#include "CTerminationSignal.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <vector>

class CKeptCopy;
class CKeptText;

// What an ending of the session keeps and says, decided in one place for every ending: a stop request (no
// question can be asked), the display going away (no window, no message loop), a further request while the
// first is handled, and the end of a quit with saves left. Whatever ends the session, the show's changes go to
// its auto-saved copy and the text typed into a code page and not taken to a text file beside it, both written
// on the copies' lane of the saver, and the words say where each is, or why it was not kept.
//
// The show is handed in as it stands at each ending (Show), by whoever owns it; this object keeps nothing of
// it but what a stop request kept, for the words said at the end.
class CSessionEnd
{
public:
    // The show as it stands when an ending comes. Message thread.
    struct Show
    {
        // The show's file; none for a new show.
        juce::File file;
        // The file its copies are made for: the one the show was opened from or saved to, by its real path then.
        juce::File copyOwner;
        // The copy's own name; none where copies cannot be kept.
        juce::File ownCopyName;
        // The name held for the copy now, else its own (what the copy is said to be while its job has not
        // taken a name yet).
        juce::File copyName;
        // The show has changes that no save queued holds.
        bool changed = false;
        // The copy's text, made on the message thread; without asking the window once the display has gone.
        std::function<std::shared_ptr<const CJSONSnapshot> (bool windowGone)> makeCopy;
        // What the copy's job does before it writes: the copy's name taken (CCopyNameHolder).
        CProjectSaver::Preparation takeCopyName;
        // Text typed into a code page that its entry has not taken, and the entry it was typed for ("the
        // controller \"Surface\""); no entry when there is none.
        juce::String untakenEntry, untakenText;
        // Why no copy can be kept at all (CSettings::getFolderProblem), for the words.
        juce::String folderProblem;
    };
    using ShowNow = std::function<Show()>;

    // What an ending that asks nobody did with the show's changes.
    struct Kept
    {
        enum Outcome
        {
            nothingToKeep,  // the show had no changes
            keptInCopy,     // in its auto-saved copy
            notKept,        // the copy could not be written
            stoppedWaiting  // the operator stopped waiting for a save: the quit does not go on
        };
        Outcome outcome = nothingToKeep;
        // For the error output: where the changes went, or why they could not be kept.
        juce::String report;
    };
    // What a further stop request says, as things stand when it comes; any thread.
    using EndWords = std::function<CSessionEndWords::Ending()>;

    CSessionEnd (CProjectSaver& saver, ShowNow show);
    ~CSessionEnd();

    // A stop request: a changed show goes to its auto-saved copy, written on the copies' own worker, so that a
    // save of the show held back by a stalled disk does not hold it back; while such a save is not written the
    // show counts as changed. A copy that takes long is waited for as CProjectSaver::finishAll does; just before
    // that wait shows, onceWaitVisible is handed what a further request then says: what it would lose while
    // the copy is written, where the changes are from the moment it is in place.
    Kept keepAtStopRequest (const std::function<void (EndWords)>& onceWaitVisible = {});
    // The same once the display has gone: no window is asked (its state is the one last known) and no message
    // loop runs; a copy or text not written within the time is said to be lost. A save of the show still being
    // written is waited for within the same time.
    Kept keepWithoutWindow (int timeoutMs);
    // The display named went away: what keepWithoutWindow keeps, its words led by the line that names the
    // display and the show. Settled: the quit had settled the changes before; only that line is said.
    Kept keepAtDisplayLoss (const juce::String& displayName, int timeoutMs, bool settled);

    // The end of a quit: every save left is waited for at most the time given, a further request meanwhile
    // ending the console at once with what the words say then (told to furtherRequests), and what is left is
    // said. False when saves are still left: what they leave was said, and the process is to end now.
    bool finishAtQuit (int exitStatus, int timeoutMs, const std::function<void (EndWords)>& furtherRequests);
    // For the error output: each save not yet written, and where the show's changes are when a stop request
    // kept them in the copy. Empty when every save is written.
    juce::String describeSavesLeft() const;
    // The same as what a further request at the end says, with the status given, following the saves as they
    // land (from any thread); and once they are written, what is true of a save of the show's file that
    // landed after a stop request's copy.
    EndWords followSavesLeft (int status) const;
    // Once the saves are written: a stop request's copy that holds changes beyond a save of the show's file
    // written after it is made newer than the file again, so that the next open still offers it.
    void keepCopyOfferedAfterLaterSaves();

    // What a further request that ends the process at once writes, as the error output shows the words.
    static CTerminationSignal::Words asLastWords (EndWords words);

    // Whether there is anything a copy would keep (an ending's, the auto-save's): the show changed, or a save of
    // the show not yet written.
    bool hasChangesToKeep (bool changed) const;

private:
    Kept reportCopy (const CKeptCopy& kept);
    // What an ending keeps, queued: the untaken text first, then the copy, both on the copy's own worker, so
    // that the text is in place by the time the copy is; then, once the copy is written, whether it holds
    // anything beyond the show's file is read there once (CKeptCopy::compareWithTheFile).
    struct Keeping
    {
        std::shared_ptr<const CKeptCopy> copy;  // null: no copy (refused says why, or there is nothing to keep)
        std::shared_ptr<const CKeptText> text;  // null: no text typed and not taken
        Kept refused;

        bool isEmpty() const { return copy == nullptr && text == nullptr; }
        // What a further request says as things stand: the copy's words and the text's, the status 1 when
        // either is not kept.
        EndWords words() const;
        // The same once the copy and the text are written; the copy's outcome counts as not kept when the
        // text is not kept.
        Kept report (Kept copyReport) const;
    };
    Keeping keep (const Show& show, bool windowGone);
    // The copy that keeps the changes, queued; null when there is nothing to keep, or, with refused saying
    // why, when it may not be written.
    std::shared_ptr<const CKeptCopy> keepChangesInCopy (const Show& show, bool windowGone, Kept& refused);
    // Queues the copy that keeps the changes into target; null when there is nothing to keep, or, with refused
    // saying why, when it may not be written.
    std::shared_ptr<const CProjectSaver::Outcome> queueCopyToKeep (const Show& show, bool windowGone, juce::File& target,
                                                                   Kept& refused);
    // The untaken text queued into a text file beside the copy, on the copy's worker; null when there is none.
    std::shared_ptr<const CKeptText> keepUntakenCodeText (const Show& show);

    CProjectSaver& saver;
    ShowNow showNow;
    // The copy a stop request kept the changes in, for what is said at the end: the saves of the show's file
    // still being written once it was, and whether it holds changes beyond them.
    juce::File changesKeptIn;
    std::vector<CProjectSaver::BeingWritten> ownSavesAfterCopy;
    bool copyHoldsMore = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CSessionEnd)
};
