#include "CSessionEnd.h"

#include "CAutoSavedCopies.h"
#include "CErrorOutput.h"
#include "CKeptCopy.h"
#include "CKeptText.h"

CSessionEnd::CSessionEnd (CProjectSaver& s, ShowNow show)
    : saver (s), showNow (std::move (show))
{
}

CSessionEnd::~CSessionEnd() = default;

bool CSessionEnd::hasChangesToKeep (bool changed) const
{
    // A save of the show not yet written (held back by its disk, or failed and not yet reported) may never
    // be: its text goes to the copy too.
    return changed || saver.getNumNotWritten (CProjectSaver::showLane) > 0;
}

CSessionEnd::Kept CSessionEnd::reportCopy (const CKeptCopy& kept)
{
    const auto now = kept.now();
    if (now.status != 0)
        return { Kept::notKept, now.lines };
    changesKeptIn = kept.getCopy();
    ownSavesAfterCopy = kept.ownSavesBeingWritten();
    copyHoldsMore = kept.holdsMore();
    return { Kept::keptInCopy, now.lines };
}

std::shared_ptr<const CProjectSaver::Outcome> CSessionEnd::queueCopyToKeep (const Show& show, bool windowGone,
                                                                             juce::File& target, Kept& refused)
{
    refused = {};
    if (! hasChangesToKeep (show.changed))
        return nullptr;
    const auto changes = CSessionEndWords::describeChanges (show.file, show.copyOwner);
    target = show.ownCopyName;
    if (target == juce::File())
    {
        refused = { Kept::notKept, CSessionEndWords::notSavedWithoutFolder (changes, show.folderProblem) };
        return nullptr;
    }
    // A show opened from its own auto-saved copy: writing it would replace the file the operator opened.
    if (target == show.file)
    {
        refused = { Kept::notKept, CSessionEndWords::notSavedOwnCopy (changes) };
        return nullptr;
    }
    auto queued = saver.save (target, show.makeCopy (windowGone), {}, CSessionEndWords::describeCopyOf (show.file),
                              CProjectSaver::copyLane, nullptr, show.takeCopyName);
    // Until its job has taken the name: the one held now, or its own.
    target = show.copyName;
    return queued;
}

std::shared_ptr<const CKeptCopy> CSessionEnd::keepChangesInCopy (const Show& show, bool windowGone, Kept& refused)
{
    // Taken before the copy is queued: what the saves of the show hold, and whether the show holds more.
    auto showSaves = saver.getSavesBeingWritten (CProjectSaver::showLane);
    juce::File target;
    auto written = queueCopyToKeep (show, windowGone, target, refused);
    if (written == nullptr)
        return nullptr;
    auto kept = std::make_shared<const CKeptCopy> (CSessionEndWords::describeChanges (show.file, show.copyOwner), show.file,
                                                   show.changed, target, std::move (written), std::move (showSaves));
    // Right after the copy, on its worker: the words never read whole files later, on the message thread or
    // while a further request's words are prepared.
    saver.save (show.ownCopyName, nullptr, {}, CSessionEndWords::describeCopyOf (show.file), CProjectSaver::copyLane, nullptr,
                [kept] (juce::File&)
                {
                    kept->compareWithTheFile();
                    return juce::Result::ok();
                });
    return kept;
}

std::shared_ptr<const CKeptText> CSessionEnd::keepUntakenCodeText (const Show& show)
{
    if (show.untakenEntry.isEmpty())
        return nullptr;
    const auto& entry = show.untakenEntry;
    const auto copy = show.copyName;
    if (copy == juce::File() || show.ownCopyName == juce::File())
        return std::make_shared<const CKeptText> (entry, juce::File(), nullptr, show.folderProblem);
    // Named by the console, never from the text: the copy's name and the time, so that no text kept before is
    // replaced.
    const auto file = copy.getSiblingFile (copy.getFileNameWithoutExtension() + "-untaken-text-"
                                           + juce::Time::getCurrentTime().formatted ("%Y%m%d-%H%M%S") + ".txt");
    // Queued for the copy's own name, whose worker writes the copy next: written in turn before it.
    auto written = saver.save (show.ownCopyName, CJSONSnapshot::ofText (show.untakenText), {}, "the text typed for " + entry,
                               CProjectSaver::copyLane, nullptr, [file] (juce::File& target)
                               {
                                   target = file;
                                   return juce::Result::ok();
                               });
    return std::make_shared<const CKeptText> (entry, file, std::move (written));
}

CSessionEnd::Keeping CSessionEnd::keep (const Show& show, bool windowGone)
{
    Keeping keeping;
    keeping.text = keepUntakenCodeText (show);
    keeping.copy = keepChangesInCopy (show, windowGone, keeping.refused);
    return keeping;
}

CSessionEnd::EndWords CSessionEnd::Keeping::words() const
{
    return [copy = copy, text = text, refused = refused]
    {
        auto ending = copy != nullptr ? copy->now() : CSessionEndWords::Ending { refused.report, refused.outcome == Kept::notKept ? 1 : 0 };
        if (text != nullptr)
        {
            const auto textEnding = text->now();
            ending.lines = juce::StringArray (ending.lines, textEnding.lines).joinIntoString ("\n").trim();
            ending.status = ending.status != 0 || textEnding.status != 0 ? 1 : 0;
        }
        return ending;
    };
}

CSessionEnd::Kept CSessionEnd::Keeping::report (Kept copyReport) const
{
    if (text == nullptr)
        return copyReport;
    const auto textEnding = text->now();
    copyReport.report = juce::StringArray (copyReport.report, textEnding.lines).joinIntoString ("\n").trim();
    if (textEnding.status != 0)
        copyReport.outcome = Kept::notKept;
    return copyReport;
}

CSessionEnd::Kept CSessionEnd::keepAtStopRequest (const std::function<void (EndWords)>& onceWaitVisible)
{
    const auto show = showNow();
    const auto keeping = keep (show, false);
    if (keeping.isEmpty())
        return keeping.refused;
    CProjectSaver::VisibleWait visible;
    visible.note = keeping.copy != nullptr ? CSessionEndWords::furtherStopRequestNote (show.file)
                                           : CSessionEndWords::furtherStopRequestNoteForText (keeping.text->getEntry());
    visible.onVisible = [&onceWaitVisible, words = keeping.words()]
    {
        if (onceWaitVisible)
            onceWaitVisible (words);
    };
    if (! saver.finishAll ((keeping.copy != nullptr ? keeping.copy->getLane() : CProjectSaver::copyLane) | CProjectSaver::copyLane, visible))
        return { Kept::stoppedWaiting, {} };
    return keeping.report (keeping.copy != nullptr ? reportCopy (*keeping.copy) : keeping.refused);
}

CSessionEnd::Kept CSessionEnd::keepWithoutWindow (int timeoutMs)
{
    const auto show = showNow();
    const auto keeping = keep (show, true);
    if (keeping.isEmpty())
        return keeping.refused;
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, timeoutMs);
    const auto left = [end]
    {
        const auto now = juce::Time::getMillisecondCounter();
        return now < end ? (int) (end - now) : 0;
    };
    // The text is written before the copy, on the same worker: waited for first.
    const auto textEnding = keeping.text != nullptr ? keeping.text->afterWaiting (left()) : CSessionEndWords::Ending();
    auto saved = keeping.refused;
    if (keeping.copy != nullptr)
    {
        if (! keeping.copy->waitUntilWritten (left()))
            saved = { Kept::notKept, CSessionEndWords::notKeptInTime (CSessionEndWords::describeChanges (show.file, show.copyOwner),
                                                                      keeping.copy->getCopy()) };
        else
        {
            keeping.copy->waitUntilCompared (left());
            // A save of the show still being written is given the rest of the time, as a quit gives it: the
            // process ends right after this, and a save cut off leaves its temporary beside the show.
            saver.waitForAll (left(), CProjectSaver::showLane);
            saved = reportCopy (*keeping.copy);
        }
    }
    if (keeping.text == nullptr)
        return saved;
    saved.report = juce::StringArray (saved.report, textEnding.lines).joinIntoString ("\n").trim();
    if (textEnding.status != 0)
        saved.outcome = Kept::notKept;
    return saved;
}

CSessionEnd::Kept CSessionEnd::keepAtDisplayLoss (const juce::String& displayName, int timeoutMs, bool settled)
{
    const auto wentAway = CSessionEndWords::displayWentAway (displayName, showNow().file);
    if (settled)
        return { Kept::nothingToKeep, wentAway };
    // The changes are kept before anything is said: a line may be what ends a console whose error output
    // has gone, and a line written after the copy reports what is true by then.
    auto saved = keepWithoutWindow (timeoutMs);
    saved.report = wentAway + "\n" + saved.report;
    return saved;
}

bool CSessionEnd::finishAtQuit (int exitStatus, int timeoutMs, const std::function<void (EndWords)>& furtherRequests)
{
    // What it says follows the saves as they land.
    if (furtherRequests)
        furtherRequests (followSavesLeft (exitStatus));
    if (! saver.waitForAll (timeoutMs))
    {
        CErrorOutput::say (describeSavesLeft());
        return false;
    }
    // A save of the show's file that landed after a stop request's copy: said, and the copy stays offered
    // when it holds more.
    keepCopyOfferedAfterLaterSaves();
    CErrorOutput::say (describeSavesLeft());
    return true;
}

juce::String CSessionEnd::describeSavesLeft() const
{
    return followSavesLeft (0)().lines;
}

CSessionEnd::EndWords CSessionEnd::followSavesLeft (int status) const
{
    return [showSaves = saver.getSavesBeingWritten (CProjectSaver::showLane),
            copies = saver.getSavesBeingWritten (CProjectSaver::copyLane), keptIn = changesKeptIn, file = showNow().file,
            ownAfterCopy = copyHoldsMore || ownSavesAfterCopy.empty() ? CProjectSaver::BeingWritten() : ownSavesAfterCopy.back(),
            status]
    {
        juce::Array<juce::File> showLeft, copiesLeft;
        for (const auto& save : showSaves)
            if (save.outcome->isBeingWritten())
                showLeft.add (save.file);
        for (const auto& save : copies)
            if (save.outcome->isBeingWritten())
                copiesLeft.add (save.file);
        juce::StringArray lines;
        lines.add (CSessionEndWords::describeSavesLeft (showLeft, copiesLeft, keptIn, file));
        // The show's own save, still being written when the copy was, has landed since: the file holds the changes.
        if (ownAfterCopy.outcome != nullptr && ownAfterCopy.outcome->inPlace.load())
            lines.add (CSessionEndWords::savedAfterCopy (ownAfterCopy.file, keptIn));
        lines.removeEmptyStrings();
        return CSessionEndWords::Ending { lines.joinIntoString ("\n"), status };
    };
}

void CSessionEnd::keepCopyOfferedAfterLaterSaves()
{
    if (changesKeptIn == juce::File() || ! copyHoldsMore)
        return;
    for (const auto& save : ownSavesAfterCopy)
        if (save.outcome->inPlace.load())
        {
            CAutoSavedCopies::makeNewerThan (changesKeptIn, save.file);
            return;
        }
}

CTerminationSignal::Words CSessionEnd::asLastWords (EndWords words)
{
    return [words = std::move (words)]
    {
        const auto ending = words();
        return CTerminationSignal::Ending { CErrorOutput::format (ending.lines).toStdString(), ending.status };
    };
}
