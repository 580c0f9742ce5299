/*
 * Syncs on a thread that sleeps on wakeUp. written() raises the wanted flag and signals, and each
 * wake runs at most one fdatasync, however many writes came in between. finish() signals the exit,
 * waits for the thread and returns the first errno kept.
 */
#include "CBackgroundFileSync.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

CBackgroundFileSync::CBackgroundFileSync (int fileDescriptor)
    : juce::Thread ("File sync"), fd (fileDescriptor)
{
    startThread();
}

CBackgroundFileSync::~CBackgroundFileSync()
{
    finish();
}

void CBackgroundFileSync::written()
{
#if defined(__linux__)
    // Hands the dirty pages to the disk at once, without waiting for them.
    ::sync_file_range (fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
    wanted.store (true);
    wakeUp.signal();
}

int CBackgroundFileSync::finish()
{
    signalThreadShouldExit();
    wakeUp.signal();
    stopThread (-1);
    return error.load();
}

void CBackgroundFileSync::run()
{
    for (;;)
    {
        wakeUp.wait (-1);
        // Read before the sync, so a sync asked for just before finish() still runs once before
        // the thread returns.
        const bool last = threadShouldExit();
        if (wanted.exchange (false) && ::fdatasync (fd) != 0)
        {
            const int failure = errno;
            int none = 0;
            if (failure != EINTR)
                error.compare_exchange_strong (none, failure);
        }
        if (last)
            return;
    }
}
