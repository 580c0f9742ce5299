#pragma once

#include <juce_core/juce_core.h>

// What a session left on disk for a show: its file, its auto-saved copies, the temporaries of writes that
// did not end. Read from outside the console, as the next start would find them.
namespace ShowOnDisk
{
// The number of cues in all of the show's cue lists; -1 when the file cannot be read as a show.
int countCues (const juce::File& show);
// The show's speed (BPM) as its file holds it; -1 when the file cannot be read as a show.
int speedOf (const juce::File& show);

// An auto-saved copy in the backup folder, by what its head says.
struct Copy
{
    juce::File file;
    juce::String projectUniqueID, madeFor;
    juce::Time written;
    // As the console compares the times of a copy and its file: to the nanosecond.
    juce::int64 writtenNs = 0;

    // With the number of its cues, which takes a read of the whole copy.
    juce::String describe() const;
};
juce::Array<Copy> copiesIn (const juce::File& backupFolder);

// The copies that say they hold the show's file's own changes: of the same show (any, where the file holds no
// id), made for that file, and newer than it. What its next open should offer; whether it does, only that open
// tells.
juce::Array<Copy> copiesOfferedFor (const juce::File& show, const juce::File& backupFolder);

// The "projectUniqueID" that the show's file holds, as text; empty when it holds none.
juce::String idOf (const juce::File& show);

// Every file of the backup folder but the lock file the consoles keep the copies' names apart by
// (".copies.lock"): what a session left there.
juce::Array<juce::File> filesIn (const juce::File& backupFolder);

// Temporaries of writes that did not end (".<name>.saving-XXXXXX") anywhere below the folder.
juce::Array<juce::File> temporariesBelow (const juce::File& folder);
} // namespace ShowOnDisk
