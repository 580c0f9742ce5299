#include "CChangePool.h"

#include "CParameterValueChange.h"

#include <mutex>

namespace
{
// AddressSanitizer must see every block freed to catch a late use of a change: it gets no pool.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool pooling = false;
#else
constexpr bool pooling = true;
#endif

struct FreeBlock
{
    FreeBlock* next;
};

struct Pool
{
    std::mutex lock;
    FreeBlock* head = nullptr;
    std::size_t count = 0;
};

// Never destroyed, so that a change freed late in the program's exit still finds it.
Pool& pool()
{
    static Pool* const instance = new Pool();
    return *instance;
}

bool isPooled (std::size_t size, std::align_val_t alignment)
{
    return pooling && size == sizeof (CParameterValueChange) && alignment == std::align_val_t (alignof (CParameterValueChange));
}
} // namespace

void* CChangePool::allocate (std::size_t size, std::align_val_t alignment)
{
    if (isPooled (size, alignment))
    {
        auto& p = pool();
        const std::lock_guard<std::mutex> sl (p.lock);
        if (auto* block = p.head)
        {
            p.head = block->next;
            --p.count;
            return block;
        }
    }
    return ::operator new (size, alignment);
}

void CChangePool::release (void* block, std::size_t size, std::align_val_t alignment)
{
    if (block == nullptr)
        return;

    if (isPooled (size, alignment))
    {
        auto& p = pool();
        const std::lock_guard<std::mutex> sl (p.lock);
        if (p.count < maxKept)
        {
            p.head = new (block) FreeBlock { p.head };
            ++p.count;
            return;
        }
    }
    ::operator delete (block, size, alignment);
}
