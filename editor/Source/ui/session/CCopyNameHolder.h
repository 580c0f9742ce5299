#pragma once

#include "CCopyNameLock.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

// Holds the auto-saved copy's name of the open show for the main component (CCopyNameLock). The name is taken
// on the worker that writes the copy, inside the copy's own job (CProjectSaver's preparation), so a copy is
// only ever written under a name this console holds at that moment, however long the backup disk takes to
// answer. From the open on, the name is also reserved on a thread of the holder's, which nothing waits for,
// so that a console that opens the show later keeps its copy apart. The message thread never touches the
// folder and never waits for it: it reads the name last taken.
class CCopyNameHolder : public std::enable_shared_from_this<CCopyNameHolder>
{
public:
    CCopyNameHolder() = default;

    // Any thread but the message thread (a copy's job): the name to write the copy of the show whose own copy
    // name is `own` under, held from now on (see CCopyNameLock::hold); none when every name is held.
    juce::File take (const juce::File& own);
    // The same: lets go of the name held.
    void release();

    // Message thread: the name reserved from now on, taken on a thread of its own; onTaken then runs on the
    // message thread with the name held, unless another reserve or a release was asked meanwhile. Returns at
    // once.
    void reserve (const juce::File& own, std::function<void (const juce::File& held)> onTaken);
    // Message thread: lets go of the name in the same way; returns at once.
    void releaseSoon();
    // Message thread: what reserve and releaseSoon run on a thread of their own, for the caller to run where it
    // should (on the worker of the copies under the name held, after the copies queued there); asked from now
    // on, as they are.
    std::function<void()> reserveInTurn (const juce::File& own, std::function<void (const juce::File& held)> onTaken);
    std::function<void()> releaseInTurn();

    // Any thread, at once: the name held for the copy whose own name is `own`; none while none is held for it
    // (not yet taken, let go, or another show's).
    juce::File getHeld (const juce::File& own) const;
    // Any thread, at once: true while the name held is a numbered one (another console holds the show's own).
    bool holdsANumberedName() const;
    // Any thread, at once: the own name of the copy whose name is held; none while none is held.
    juce::File getOwnNameHeld() const;

private:
    // Held while the folder is worked on.
    std::mutex folderMutex;
    CCopyNameLock lock;
    // What the message thread reads, never held for longer than a copy of it.
    mutable std::mutex answerMutex;
    juce::File ownName, heldName;
    bool numbered = false;
    // The last reserve or release asked for: an earlier one that has not begun by then is dropped.
    std::atomic<juce::int64> wishes { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CCopyNameHolder)
};
