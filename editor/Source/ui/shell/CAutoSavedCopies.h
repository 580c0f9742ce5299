#pragma once

#include <juce_core/juce_core.h>

// Which auto-saved copy an open offers for a show's file, and what becomes of it after the answer. A copy is
// the only record of what a crash or a stop request left unsaved, and it belongs to the file it was made for:
// nothing here removes or overwrites a copy unless the operator loaded it into this file.
//
// The newest of the file's own copies (CProjectFile::getAutoSaveFile, and the numbered names beside it that
// consoles which had the file open at the same time kept theirs under, CCopyNameLock) is offered when it is
// newer than the file. Otherwise a
// copy of a moved or renamed show may be offered: a regular file beside the own copy whose head names the
// same show (its unique id) and, as the file it was made for, one that is not there now, written after the
// file opened. Among several, one made for a file of the same name as the file opened comes first, then the
// newest. A file that is not there may only be on a disk not mounted, and an id is shared by every copy of a
// show, so such a copy is only ever offered; declined, it stays where it is.
class CAutoSavedCopies
{
public:
    // In an auto-saved copy: the full path of the project file it was made for.
    static constexpr const char* madeForKey = "autoSavedFrom";

    struct Offer
    {
        juce::File copy;    // none when there is nothing to offer
        juce::File madeFor; // for a moved show's copy, the file it was made for; none for the file's own copy

        bool isOffered() const { return copy != juce::File(); }
    };

    // What an open of projectFile offers. ownCopy is the file's own copy; the others are looked for in its
    // folder, reading only the head of each copy written after the file. Nothing is changed on disk.
    static Offer find (const juce::File& projectFile, const juce::String& projectUniqueID, const juce::File& ownCopy);

    // The operator answered Yes and the show was loaded from the offered copy: a moved show's copy, or one
    // that another console kept under a numbered name, becomes this console's copy of the file (replacing an
    // older one, never a link or anything else at its name), so that the loaded edits stay on disk under this
    // file until it is saved or auto-saved. A copy still held by another console is left to it, and so is
    // ownCopy when it is the one offered. On failure the copy stays where it was.
    static juce::Result adopt (const Offer& offer, const juce::File& ownCopy);

private:
    CAutoSavedCopies() = delete;
};
