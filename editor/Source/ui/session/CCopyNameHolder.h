#pragma once

#include "CCopyNameLock.h"

#include <juce_core/juce_core.h>

#include <mutex>

// Holds the auto-saved copy's name of the open show for the main component (CCopyNameLock). The name is taken
// on the worker that writes the copy, inside the copy's own job (CProjectSaver's preparation), so a copy is
// only ever written under a name this console holds at that moment, however long the backup disk takes to
// answer; the message thread never touches the folder and never waits for it: it reads the name last taken.
// Shared with the jobs, which may run after the main component has let go of it.
class CCopyNameHolder
{
public:
    CCopyNameHolder() = default;

    // Worker: the name to write the copy of the show whose own copy name is `own` under, held from now on
    // (see CCopyNameLock::hold); none when every name is held.
    juce::File take (const juce::File& own);
    // Worker: lets go of the name held.
    void release();

    // Any thread, at once: the name held for the copy whose own name is `own`; none while none is held for it
    // (not yet taken, let go, or another show's).
    juce::File getHeld (const juce::File& own) const;
    // Any thread, at once: true while the name held is a numbered one (another console holds the show's own).
    bool holdsANumberedName() const;

private:
    // Held while the folder is worked on, by the worker only.
    std::mutex folderMutex;
    CCopyNameLock lock;
    // What the message thread reads, never held for longer than a copy of it.
    mutable std::mutex answerMutex;
    juce::File ownName, heldName;
    bool numbered = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CCopyNameHolder)
};
