#pragma once

#include "CProjectSaver.h"
#include "CSessionEndWords.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <vector>

// What a stop request's auto-saved copy holds against the show's file while saves of the show go on beside
// it: what a further request says while the copy is written and once it is in place, and what is true of the
// show's file when its own save lands after the copy. Built on the message thread from values and the saves'
// outcomes only, so that it is read from any thread.
class CKeptCopy
{
public:
    // changes: how the show's changes are named (CSessionEndWords::describeChanges); showFile: the show's file,
    // none for a new show; changedBeyondSaves: the show had changes that no save queued holds.
    CKeptCopy (const juce::String& changes, const juce::File& showFile, bool changedBeyondSaves, const juce::File& copy,
               std::shared_ptr<const CProjectSaver::Outcome> copyWritten, std::vector<CProjectSaver::BeingWritten> showSaves);

    // What a further request says now: the loss while the copy is written, where the changes are once it is
    // in place, and why they were not kept when it failed.
    CSessionEndWords::Ending now() const;
    // Once the copy is written: where the changes are.
    juce::String report() const;
    // The saves of the show's own file not yet written, as they stand now.
    std::vector<CProjectSaver::BeingWritten> ownSavesBeingWritten() const;
    // The copy holds changes that no save of the show holds.
    bool holdsMore() const { return changedBeyondSaves; }
    // The copy's file: the name its job took once it is in place, else the name held when it was queued.
    juce::File getCopy() const;
    // The lane that writes the copy, to wait on.
    CProjectSaver::Lane getLane() const { return copyWritten->lane; }
    // Until the copy is written or failed, for at most the time given; false when it is neither by then.
    bool waitUntilWritten (int timeoutMs) const { return copyWritten->written.wait (timeoutMs); }
    // The copy's worker, right after the copy: whether the copy holds anything beyond the show's file is read
    // now, once, and kept for the words, which never read the files themselves. Not read (the copy then counts
    // as holding more) when the copy failed, or while a save of the show queued before it is still being
    // written.
    void compareWithTheFile() const;
    // Until compareWithTheFile has run, for at most the time given.
    bool waitUntilCompared (int timeoutMs) const { return compared.wait (timeoutMs); }

private:
    bool holdsNothingBeyondTheFile() const { return nothingBeyond.load() == 1; }

    juce::String changes;
    juce::File showFile;
    bool changedBeyondSaves;
    juce::File copy;
    std::shared_ptr<const CProjectSaver::Outcome> copyWritten;
    std::vector<CProjectSaver::BeingWritten> showSaves;
    // Whether the copy in place holds nothing the file does not: -1 until read, or when it is not read.
    mutable std::atomic<int> nothingBeyond { -1 };
    mutable juce::WaitableEvent compared { true };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CKeptCopy)
};
