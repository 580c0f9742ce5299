#pragma once

#include <juce_core/juce_core.h>

// Syncs a file to the disk on a thread of its own while the file is being written, so that the disk
// works while the writer goes on. Without it a large file's final sync waits for the whole file at once;
// with it, only for what was written since the last sync. The final sync stays the caller's.
class CBackgroundFileSync : private juce::Thread
{
public:
    // The descriptor stays the caller's and must stay open until finish() or the destructor.
    explicit CBackgroundFileSync (int fileDescriptor);
    ~CBackgroundFileSync() override;

    // More was written: starts writing it to the disk and has the thread sync the file when it is free.
    void written();

    // Runs the sync still asked for, stops the thread and returns the errno of the first sync that failed,
    // 0 if none did. A failure seen here may not be seen again by a later sync of the same file, so the
    // caller must report it.
    int finish();

private:
    void run() override;

    const int fd;
    juce::WaitableEvent wakeUp;
    std::atomic<bool> wanted { false };
    std::atomic<int> error { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CBackgroundFileSync)
};
