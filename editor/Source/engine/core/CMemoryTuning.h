#pragma once

// Settings of the C library's allocator for the console's process, made once at start.
//
// A large show is a million small objects (stored changes, their maps, the parsed project). With glibc's
// fast bins, freeing them leaves chunks that the next large request consolidates again and again: closing
// one large show and opening the next spent a third of its time in the allocator. Without fast bins, small
// blocks still come from the per-thread cache and are merged as they are freed.
class CMemoryTuning
{
public:
    static void apply();

    // Hands the allocator's free memory back to the system: glibc keeps most of what a large load freed
    // (the parsed project) for later requests, over 200 MB for a large show. Walks the whole heap under
    // the allocator's locks: call it on a worker thread, never the message or render thread.
    static void returnFreeMemory();
};
