#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Holds the auto-saved copy's name of the open show for the main component, through a CCopyNameLock whose
// file work (the folder's lock file opened, made where it is missing) runs on a thread of its own: a backup
// disk that stalls holds back neither the window nor the end of the console. The message thread waits a
// moment for the name; a disk that has not answered by then leaves the show's own name, as where no lock can
// be had, and is not waited for again for that name.
class CCopyNameHolder
{
public:
    // How long hold waits for the backup folder: a healthy disk answers well within it.
    static constexpr int answerWaitMs = 300;

    CCopyNameHolder();
    // Lets go of the name without waiting for a worker that a stalled disk holds (the lock goes with the
    // console in any case).
    ~CCopyNameHolder();

    // Message thread. See CCopyNameLock::hold.
    juce::File hold (const juce::File& own);
    // True once the name held is a numbered one (another console holds the show's own name).
    bool holdsANumberedName() const;
    // Message thread: lets go of the name held; returns at once.
    void release();

private:
    struct Shared;
    std::shared_ptr<Shared> shared;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CCopyNameHolder)
};
