#pragma once

#include <cstddef>
#include <new>

// Memory for parameter changes. A Go stacks a copy of every change of its cue and a release frees as
// many; the general allocator's over-aligned allocations cost more than the copies themselves. Freed
// blocks of a change's size are kept, up to maxKept, for the next change. Any thread.
class CChangePool
{
public:
    static void* allocate (std::size_t size, std::align_val_t alignment);
    static void release (void* block, std::size_t size, std::align_val_t alignment);

    // Blocks held at most: a few full cues of 8 universes.
    static constexpr std::size_t maxKept = 16384;

    CChangePool() = delete;
};
