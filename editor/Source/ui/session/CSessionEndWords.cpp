/*
 * Builds the sentences the console says at the end of a session: where the show's changes and any
 * typed but untaken text ended up, and which saves were still being written. describeChanges and
 * describeCopyOf build the opening phrase that callers pass as `changes` to the other builders, so
 * that a sentence reads "The changes of "…" were kept…". Every method only joins strings; the
 * caller decides which outcome happened. An empty juce::File stands for a show without a file, and
 * each builder that takes a file has its own wording for that case.
 */
#include "CSessionEndWords.h"

#include "CLinkTarget.h"

juce::String CSessionEndWords::describeChanges (const juce::File& projectFile, const juce::File& copyOwner)
{
    // A default-constructed File is the new show without a file, so the phrase carries no path at
    // all.
    if (projectFile == juce::File())
        return "The changes of the new show";
    // The copy is offered with the file the show is bound to: named too when the name leads elsewhere now.
    juce::File leadsTo;
    // The owner is left out only when resolve succeeds and its target equals copyOwner; a failed
    // resolve also names the owner. Example: "a.show" linked to "b.show" with copyOwner "b.show"
    // gives only "a.show"; if the link now leads to "c.show", the text gains (the file "b.show").
    const bool nameLeadsToOwner = CLinkTarget::resolve (projectFile, leadsTo).wasOk() && leadsTo == copyOwner;
    return "The changes of \"" + projectFile.getFullPathName() + "\""
           + (nameLeadsToOwner ? juce::String() : " (the file \"" + copyOwner.getFullPathName() + "\")");
}

juce::String CSessionEndWords::describeCopyOf (const juce::File& projectFile)
{
    // Only the file name is used, unlike the full path in describeChanges, since this names a save
    // in the Saving box while it is waited for.
    return projectFile != juce::File() ? "the auto-saved copy of \"" + projectFile.getFileName() + "\""
                                       : juce::String ("the auto-saved copy of the new show");
}

juce::String CSessionEndWords::keptInCopy (const juce::String& changes, const juce::File& copy, bool showHasFile,
                                           const juce::Array<juce::File>& showSavesBeingWritten, bool offerWaitsForSave)
{
    // A copy is offered only with the file it was made for; a show without a file is opened from the copy.
    auto report = changes + " were kept in the auto-saved copy \"" + copy.getFullPathName() + "\"; "
                  + (! showHasFile ? juce::String ("open that file to get them back.")
                     : offerWaitsForSave ? juce::String ("it is offered when the show is next opened, unless the save of the "
                                                         "show's file still being written is written before TavloDMX ends.")
                                         : juce::String ("it is offered when the show is next opened."));
    // The paths are collected with addIfNotAlreadyThere, so a file listed twice gets one line, and
    // lines keep the order in which files first appear.
    juce::StringArray stillWriting;
    for (const auto& file : showSavesBeingWritten)
        stillWriting.addIfNotAlreadyThere (file.getFullPathName());
    // Each line starts with a newline, so an empty showSavesBeingWritten leaves the report as a
    // single sentence.
    for (const auto& path : stillWriting)
        report << "\nThe save of \"" << path << "\" was still being written; the auto-saved copy holds its changes.";
    return report;
}

juce::String CSessionEndWords::keptNothingMore (const juce::String& changes, const juce::File& copy)
{
    return changes + " are all in the show's file: the auto-saved copy \"" + copy.getFullPathName()
           + "\" holds nothing more, and is not offered when the show is next opened.";
}

juce::String CSessionEndWords::keptInFile (const juce::String& changes)
{
    return changes + " were saved in the show's file.";
}

juce::String CSessionEndWords::savedAfterCopy (const juce::File& projectFile, const juce::File& copy)
{
    return "The save of \"" + projectFile.getFullPathName() + "\" was written after the auto-saved copy \""
           + copy.getFullPathName() + "\": the show's file holds the changes.";
}

// The error text is appended unchanged after the colon, so the caller supplies any closing
// punctuation.
juce::String CSessionEndWords::notSavedInCopy (const juce::String& changes, const juce::File& copy, const juce::String& error)
{
    return changes + " could not be saved in the auto-saved copy \"" + copy.getFullPathName() + "\": " + error;
}

juce::String CSessionEndWords::notSavedWithoutFolder (const juce::String& changes, const juce::String& folderProblem)
{
    // folderProblem follows as its own sentence, so it should be a complete sentence with its own
    // full stop.
    return changes + " were not saved in an auto-saved copy. " + folderProblem;
}

juce::String CSessionEndWords::notSavedOwnCopy (const juce::String& changes)
{
    return changes + " were not saved: the show is its own auto-saved copy, "
                     "which is written only when the operator saves it.";
}

juce::String CSessionEndWords::notKeptInTime (const juce::String& changes, const juce::File& copy)
{
    return changes + " were not kept: the disk did not finish writing the auto-saved copy \""
           + copy.getFullPathName() + "\" in time.";
}

juce::String CSessionEndWords::lossLine (const juce::String& changes, const juce::File& copy)
{
    return changes + " were lost: a further stop request ended TavloDMX while the auto-saved copy \""
           + copy.getFullPathName() + "\" was being written.";
}

juce::String CSessionEndWords::untakenTextKept (const juce::String& entry, const juce::File& file)
{
    return "The text typed for " + entry + " and not taken was kept in \"" + file.getFullPathName() + "\".";
}

juce::String CSessionEndWords::untakenTextNotKept (const juce::String& entry, const juce::File& file, const juce::String& error)
{
    // With an empty file the "in" clause is dropped, which gives "…could not be kept: <error>".
    return "The text typed for " + entry + " and not taken could not be kept"
           + (file != juce::File() ? " in \"" + file.getFullPathName() + "\"" : juce::String()) + ": " + error;
}

namespace
{
// Shared opening of both displayWentAway overloads; an empty name (DISPLAY unknown) leaves only
// "The display".
juce::String theDisplay (const juce::String& displayName)
{
    return "The display" + (displayName.isNotEmpty() ? " \"" + displayName + "\"" : juce::String());
}
} // namespace

juce::String CSessionEndWords::displayWentAway (const juce::String& displayName)
{
    return theDisplay (displayName) + " went away.";
}

juce::String CSessionEndWords::displayWentAway (const juce::String& displayName, const juce::File& projectFile)
{
    // An empty projectFile is reported as "a new show" rather than as an empty quoted path.
    return theDisplay (displayName) + " went away while "
           + (projectFile != juce::File() ? "\"" + projectFile.getFullPathName() + "\"" : juce::String ("a new show"))
           + " was open.";
}

juce::String CSessionEndWords::untakenTextNotKeptInTime (const juce::String& entry, const juce::File& file)
{
    return "The text typed for " + entry + " and not taken was not kept: the disk did not finish writing \""
           + file.getFullPathName() + "\" in time.";
}

juce::String CSessionEndWords::untakenTextLost (const juce::String& entry, const juce::File& file)
{
    return "The text typed for " + entry + " and not taken was lost: a further stop request ended TavloDMX while \""
           + file.getFullPathName() + "\" was being written.";
}

juce::String CSessionEndWords::furtherStopRequestNoteForText (const juce::String& entry)
{
    return "A further stop request ends TavloDMX at once, and the text typed for " + entry + " is then lost.";
}

juce::String CSessionEndWords::furtherStopRequestNote (const juce::File& projectFile)
{
    // Only the file name appears here, matching describeCopyOf, while the end-of-session lines use
    // full paths.
    return "A further stop request ends TavloDMX at once, and the changes of "
           + (projectFile != juce::File() ? "\"" + projectFile.getFileName() + "\"" : juce::String ("the new show"))
           + " are then lost.";
}

juce::String CSessionEndWords::describeSavesLeft (const juce::Array<juce::File>& showSavesBeingWritten,
                                                  const juce::Array<juce::File>& copiesBeingWritten,
                                                  const juce::File& changesKeptIn, const juce::File& projectFile)
{
    juce::StringArray lines;
    // Every show-save line gets the same ending: it names changesKeptIn when that is set, and
    // otherwise ends with a plain full stop.
    for (const auto& file : showSavesBeingWritten)
        lines.addIfNotAlreadyThere ("The save of \"" + file.getFullPathName() + "\" was still being written when TavloDMX ended"
                                    + (changesKeptIn != juce::File() ? "; the auto-saved copy \"" + changesKeptIn.getFullPathName()
                                                                           + "\" holds the changes of the show."
                                                                     : juce::String (".")));
    // A copy line names the show's full path only when there is a project file, so a new show's
    // copy stands alone.
    for (const auto& file : copiesBeingWritten)
        lines.addIfNotAlreadyThere ("The auto-saved copy \"" + file.getFullPathName() + "\""
                                    + (projectFile != juce::File() ? " of \"" + projectFile.getFullPathName() + "\"" : juce::String())
                                    + " was still being written when TavloDMX ended.");
    // The lines are joined with newlines and the last one has no trailing newline; with both
    // arrays empty the result is empty. Because addIfNotAlreadyThere compares whole lines, an
    // identical line across either loop appears once.
    return lines.joinIntoString ("\n");
}
