#pragma once

#include <juce_core/juce_core.h>

// Which auto-saved copy an open offers for a show's file. A copy is the only record of what a crash or a stop
// request left unsaved, and it belongs to the file it was made for: nothing here removes, moves or overwrites one.
//
// The newest of the file's own copies (CProjectFile::getAutoSaveFile, and the numbered names beside it that
// consoles which had the file open at the same time kept theirs under, CCopyNameLock) is offered when it is
// newer than the file and holds something the file does not: a copy whose text is the file's, but for the
// line naming the file it was made for, stays where it is without being offered. Otherwise a
// copy of a moved or renamed show may be offered: a regular file beside the own copy whose head names the
// same show (its unique id) and, as the file it was made for, one that is not there now, written after the
// file opened. Among several, one made for a file of the same name as the file opened comes first, then the
// newest. A file that is not there may only be on a disk not mounted, and an id is shared by every copy of a
// show, so such a copy is only ever offered and loaded: whatever the answer, it stays where it is for its own
// file, whose save makes it older than the file and whose No to the save question removes it.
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

    // A copy holds nothing its file does not when its text is the file's, or is the file's with the line that
    // names the file it was made for (the console writes that line near the start of each copy). Anything
    // else, or a file that cannot be read, counts as holding more.
    static bool holdsNothingBeyond (const juce::File& copy, const juce::File& file);

    // Makes the copy newer than the file, to the nanosecond, so that the next open of the file offers it: now,
    // or just past the file's own time where the clock the system stamps files with has not moved on since.
    static void makeNewerThan (const juce::File& copy, const juce::File& file);

private:
    CAutoSavedCopies() = delete;
};
