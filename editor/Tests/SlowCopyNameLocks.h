#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

// Holds back the opening of the auto-saved copies' lock file (".copies.lock", CCopyNameLock) while it lives, as
// a backup disk that answers slowly does, until released; an open is never held beyond a hang's deadline. It
// stands in front of the C library's open() for this program: every other file opens straight through, and
// nothing is held while none lives.
class SlowCopyNameLocks
{
public:
    SlowCopyNameLocks();
    ~SlowCopyNameLocks();

    // The disk answers: opens held and opens to come go through.
    void release();
    // Until an open of the lock file is held back.
    bool waitUntilHeld() const;

    struct Gate
    {
        juce::WaitableEvent open { true };
        std::atomic<int> held { 0 };
    };

private:
    std::shared_ptr<Gate> gate = std::make_shared<Gate>();

    JUCE_DECLARE_NON_COPYABLE (SlowCopyNameLocks)
};
