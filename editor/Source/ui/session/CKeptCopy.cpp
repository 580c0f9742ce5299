#include "CKeptCopy.h"

#include "CAutoSavedCopies.h"

CKeptCopy::CKeptCopy (const juce::String& changesToName, const juce::File& file, bool changedBeyond, const juce::File& copyFile,
                      std::shared_ptr<const CProjectSaver::Outcome> written, std::vector<CProjectSaver::BeingWritten> saves)
    : changes (changesToName), showFile (file), changedBeyondSaves (changedBeyond), copy (copyFile),
      copyWritten (std::move (written)), showSaves (std::move (saves))
{
}

juce::File CKeptCopy::getCopy() const
{
    // The copy's own job takes its name just before it writes: the name held when it was queued until then.
    return copyWritten->written.wait (0) || copyWritten->inPlace.load() ? copyWritten->target : copy;
}

CSessionEndWords::Ending CKeptCopy::now() const
{
    // Once written, its result decides; before that, the copy counts from the moment it is in place (the
    // folder's sync may still follow).
    if (copyWritten->written.wait (0))
        return copyWritten->result.wasOk()
                   ? CSessionEndWords::Ending { report(), 0 }
                   : CSessionEndWords::Ending { CSessionEndWords::notSavedInCopy (changes, getCopy(), copyWritten->result.getErrorMessage()), 1 };
    if (copyWritten->inPlace.load())
        return { report(), 0 };
    return { CSessionEndWords::lossLine (changes, getCopy()), 1 };
}

juce::String CKeptCopy::report() const
{
    juce::Array<juce::File> stillWriting;
    // Saves of one file are written in the order queued: the last one holds what the others held.
    const CProjectSaver::Outcome* lastOwn = nullptr;
    for (const auto& save : showSaves)
    {
        if (save.outcome->isBeingWritten())
            stillWriting.add (save.file);
        if (showFile != juce::File() && save.file == showFile)
            lastOwn = save.outcome.get();
    }
    if (lastOwn == nullptr || changedBeyondSaves)
    {
        // Marked changed, yet the copy holds the file's show (a change the file does not keep, undone): the
        // next open does not offer it.
        if (stillWriting.isEmpty() && showFile != juce::File() && holdsNothingBeyondTheFile())
            return CSessionEndWords::keptNothingMore (changes, getCopy());
        return CSessionEndWords::keptInCopy (changes, getCopy(), showFile != juce::File(), stillWriting);
    }
    // Every change is in a save of the file that is written: the copy holds nothing the file does not.
    if (lastOwn->inPlace.load())
        return CSessionEndWords::keptInFile (changes);
    return CSessionEndWords::keptInCopy (changes, getCopy(), true, stillWriting, lastOwn->isBeingWritten());
}

void CKeptCopy::compareWithTheFile() const
{
    // Neither file changes after the copy is in place once no save of the show is left.
    bool savesLeft = false;
    for (const auto& save : showSaves)
        savesLeft = savesLeft || save.outcome->isBeingWritten();
    if (showFile != juce::File() && copyWritten->written.wait (0) && copyWritten->result.wasOk() && ! savesLeft)
        nothingBeyond.store (CAutoSavedCopies::holdsNothingBeyond (getCopy(), showFile) ? 1 : 0);
    compared.signal();
}

std::vector<CProjectSaver::BeingWritten> CKeptCopy::ownSavesBeingWritten() const
{
    std::vector<CProjectSaver::BeingWritten> own;
    for (const auto& save : showSaves)
        if (showFile != juce::File() && save.file == showFile && save.outcome->isBeingWritten())
            own.push_back (save);
    return own;
}
