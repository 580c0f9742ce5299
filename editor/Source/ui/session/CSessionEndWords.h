#pragma once

#include <juce_core/juce_core.h>

// What the console says about the show's changes at the end of a session (a stop request, a display that went
// away) and about saves not yet written: the lines of the error output and the note of the Saving box. Only
// wording: the caller says what happened.
class CSessionEndWords
{
public:
    // What a further stop request says, with its exit status, as things stand when it is asked.
    struct Ending
    {
        juce::String lines;
        int status = 0;
    };

    // "The changes of" the show: its file, and the file the show is bound to (copyOwner) when the name leads
    // elsewhere now; the new show without a file.
    static juce::String describeChanges (const juce::File& projectFile, const juce::File& copyOwner);
    // How a save of the show's auto-saved copy is named while it is waited for.
    static juce::String describeCopyOf (const juce::File& projectFile);

    // The changes went into the copy; each save of the show still being written is named beside it. While
    // the save of the show's own file that holds every change is still being written, the copy is offered
    // only if that save is not written before the end (offerWaitsForSave).
    static juce::String keptInCopy (const juce::String& changes, const juce::File& copy, bool showHasFile,
                                    const juce::Array<juce::File>& showSavesBeingWritten, bool offerWaitsForSave = false);
    // The copy holds nothing the show's file does not: it is not offered.
    static juce::String keptNothingMore (const juce::String& changes, const juce::File& copy);
    // The saves of the show's file written by the time the copy was: the file holds the changes.
    static juce::String keptInFile (const juce::String& changes);
    // The save of the show's file was written after the copy that a stop request kept the changes in.
    static juce::String savedAfterCopy (const juce::File& projectFile, const juce::File& copy);
    // The copy was written and failed.
    static juce::String notSavedInCopy (const juce::String& changes, const juce::File& copy, const juce::String& error);
    // No copy can be kept where the settings have no folder.
    static juce::String notSavedWithoutFolder (const juce::String& changes, const juce::String& folderProblem);
    // The show is its own auto-saved copy.
    static juce::String notSavedOwnCopy (const juce::String& changes);
    // The display has gone and the disk did not write the copy in the time given.
    static juce::String notKeptInTime (const juce::String& changes, const juce::File& copy);
    // What a further stop request, ending the process at once, leaves said while the copy is written.
    static juce::String lossLine (const juce::String& changes, const juce::File& copy);
    // A code page's text that its entry had not taken (entry: the controller "Surface"), kept in the file
    // beside the copy, or not, and why.
    static juce::String untakenTextKept (const juce::String& entry, const juce::File& file);
    static juce::String untakenTextNotKept (const juce::String& entry, const juce::File& file, const juce::String& error);
    // The display has gone and the disk did not write the text's file in the time given.
    static juce::String untakenTextNotKeptInTime (const juce::String& entry, const juce::File& file);
    // What a further stop request, ending the process at once, leaves said while the text's file is written.
    static juce::String untakenTextLost (const juce::String& entry, const juce::File& file);
    // The display (its name from DISPLAY, none when unknown) went away: before any show was open, or while the
    // show was (none for a new show).
    static juce::String displayWentAway (const juce::String& displayName);
    static juce::String displayWentAway (const juce::String& displayName, const juce::File& projectFile);
    // The Saving box's note while a stop request's copy is written.
    static juce::String furtherStopRequestNote (const juce::File& projectFile);
    // The same while only the text typed for the entry and not taken is written.
    static juce::String furtherStopRequestNoteForText (const juce::String& entry);
    // Each save not yet written at the end, one line each; empty when every save is written.
    static juce::String describeSavesLeft (const juce::Array<juce::File>& showSavesBeingWritten,
                                           const juce::Array<juce::File>& copiesBeingWritten,
                                           const juce::File& changesKeptIn, const juce::File& projectFile);


private:
    CSessionEndWords() = delete;
};
